// arbou_fixture <description file> <output folder>
// Builds the Arbo project a description file describes (see README.md here).

#include "core/ArbouError.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: arbou_fixture <description file> <output folder>\n");
        return 2;
    }
    try {
        const ProjectDescription description = ProjectDescription::parseFile(args[1]);
        ProjectBuilder::build(description, args[2]);
        std::printf("%s\n", qPrintable(ProjectBuilder::projectFile(description, args[2])));
        return 0;
    } catch (const ArbouError& e) {
        std::fprintf(stderr, "arbou_fixture: %s: %s: %s\n", qPrintable(args[1]), qPrintable(e.source()),
                     qPrintable(e.description()));
        return 1;
    }
}
