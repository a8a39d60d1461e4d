// arbou_fixture <description file> <output folder>
// arbou_fixture --people N [--seed S] [--prefix P] <output folder>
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
    parser.addOptions({peopleOption, seedOption, prefixOption});
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("arguments"),
                                 QStringLiteral("[description file] output folder"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const bool generate = parser.isSet(peopleOption);
    if (args.size() != (generate ? 1 : 2)) {
        std::fprintf(stderr, "usage: arbou_fixture <description file> <output folder>\n"
                             "       arbou_fixture --people N [--seed S] [--prefix P] <output folder>\n");
        return 2;
    }
    try {
        if (generate) {
            bool okPeople = false, okSeed = false;
            const long people = parser.value(peopleOption).toLong(&okPeople);
            const quint32 seed = parser.value(seedOption).toUInt(&okSeed);
            if (!okPeople || people < 1 || !okSeed) {
                std::fprintf(stderr,
                             "arbou_fixture: --people needs a number of 1 or more, --seed a number\n");
                return 2;
            }
            QElapsedTimer timer;
            timer.start();
            const auto counts = ProjectGenerator::generate(args[0], people, seed, parser.value(prefixOption));
            std::printf("%s\n", qPrintable(QDir(args[0]).filePath(parser.value(prefixOption) + "_.pjc")));
            std::fprintf(
                stderr,
                "%ld people, %ld names, %ld events, %ld participants, %ld parent links, %ld citations, "
                "%ld places, %ld sources in %.1f s\n",
                counts.people, counts.names, counts.events, counts.participants, counts.families,
                counts.citations, counts.places, counts.sources, timer.elapsed() / 1000.0);
            return 0;
        }
        const ProjectDescription description = ProjectDescription::parseFile(args[0]);
        ProjectBuilder::build(description, args[1]);
        std::printf("%s\n", qPrintable(ProjectBuilder::projectFile(description, args[1])));
        return 0;
    } catch (const ArbouError& e) {
        std::fprintf(stderr, "arbou_fixture: %s: %s: %s\n", qPrintable(args.value(0)), qPrintable(e.source()),
                     qPrintable(e.description()));
        return 1;
    }
}
