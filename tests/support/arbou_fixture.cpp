// arbou_fixture <description file> <output folder>
// arbou_fixture --people N [--seed S] [--prefix P] [--version 4|8] <output folder>
// Builds the Arbo project a description file describes (see README.md
// here), or a large generated project for benchmarks.

#include "core/ArbouError.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"
#include "tests/support/ProjectGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

// The exit code tells a calling script what happened: 0 when the project was made, 1 when an
// ArbouError stopped the work, 2 when the arguments cannot be used. After a successful build
// stdout holds just the path of the project file, so a caller can capture it; messages and the
// generator's statistics go to stderr.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds Arbo projects for tests and benchmarks."));
    const QCommandLineOption peopleOption(
        QStringLiteral("people"), QStringLiteral("Generate a project of N people."), QStringLiteral("N"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the generator (default 1)."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption prefixOption(QStringLiteral("prefix"),
                                          QStringLiteral("Prefix of the generated project (default Gen)."),
                                          QStringLiteral("P"), QStringLiteral("Gen"));
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("Structure version, 4 or 8 (default 8)."),
                                           QStringLiteral("V"), QStringLiteral("8"));
    parser.addOptions({peopleOption, seedOption, prefixOption, versionOption});
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("arguments"),
                                 QStringLiteral("[description file] output folder"));
    // process() ends the program itself for --help and for an option it does not know, so the code
    // below sees known options only.
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const bool generate = parser.isSet(peopleOption);
    // With --people the one argument is the output folder; without it args[0] is the description
    // file and args[1] the folder. Both branches index args directly, so the count has to be
    // settled here. The other options are not looked at when --people is absent.
    if (args.size() != (generate ? 1 : 2)) {
        std::fprintf(stderr, "usage: arbou_fixture <description file> <output folder>\n"
                             "       arbou_fixture --people N [--seed S] [--prefix P] [--version 4|8] "
                             "<output folder>\n");
        return 2;
    }
    try {
        if (generate) {
            // The flags are needed because a failed conversion returns 0, which is also what
            // "--seed 0" gives. That seed is accepted, while "--seed -1" fails toUInt and is
            // refused.
            bool okPeople = false, okSeed = false;
            ProjectGenerator::Options options;
            options.people = parser.value(peopleOption).toLong(&okPeople);
            options.seed = parser.value(seedOption).toUInt(&okSeed);
            options.prefix = parser.value(prefixOption);
            const QString version = parser.value(versionOption);
            // Only the exact texts "4" and "8" count. Anything else, "8.0" included, becomes 0,
            // which the check below refuses.
            options.version = version == QLatin1String("4") ? 4 : version == QLatin1String("8") ? 8 : 0;
            if (!okPeople || options.people < 1 || !okSeed || !options.version) {
                std::fprintf(stderr, "arbou_fixture: --people needs a number of 1 or more, --seed a number, "
                                     "--version 4 or 8\n");
                return 2;
            }
            // The timer starts after the options are checked, so the seconds reported cover the
            // generation and not the start of the program.
            QElapsedTimer timer;
            timer.start();
            const auto counts = ProjectGenerator::generate(args[0], options);
            std::printf("%s\n", qPrintable(QDir(args[0]).filePath(parser.value(prefixOption) + "_.pjc")));
            std::fprintf(
                stderr,
                "%ld people, %ld names, %ld events, %ld participants, %ld parent links, %ld citations, "
                "%ld places, %ld sources, %ld exhibits (%ld missing), %ld DNA tests, %ld custom sentences, "
                "%ld data sets in %.1f s\n",
                counts.people, counts.names, counts.events, counts.participants, counts.families,
                counts.citations, counts.places, counts.sources, counts.exhibits, counts.missingExhibits,
                counts.dnaTests, counts.customSentences, counts.dataSets, timer.elapsed() / 1000.0);
            return 0;
        }
        // Parsing comes first, so a description that raises an error never reaches the build.
        const ProjectDescription description = ProjectDescription::parseFile(args[0]);
        ProjectBuilder::build(description, args[1]);
        std::printf("%s\n", qPrintable(ProjectBuilder::projectFile(description, args[1])));
        return 0;
    } catch (const ArbouError& e) {
        // The first argument is named here: the description file in a build, the output folder
        // with --people.
        std::fprintf(stderr, "arbou_fixture: %s: %s: %s\n", qPrintable(args.value(0)), qPrintable(e.source()),
                     qPrintable(e.description()));
        return 1;
    }
}
