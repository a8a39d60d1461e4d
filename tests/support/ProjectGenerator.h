#pragma once

#include <QString>

// Writes a large project of invented people for benchmarks, in the
// proportions of a researched tree (about 3 names, 6.5 events and 4
// citations a person; one couple in ten without its marriage, one event in
// ten without a sort date). The same seed gives the same project.
//
// Besides people, names, events, places, sources, repositories and
// citations it writes what the tools over them read:
// - two custom flags of the person table ("Proved", width 1, and
//   "Research", width 2), set for about a third of the people;
// - DNA tests, one for about every 100 people;
// - image exhibits of people and events, one for about every 20 people,
//   pointing at a dozen real image files of five formats beside the project
//   ("Exhibits/"), one exhibit in twenty at a file that is missing;
// - custom sentences in English and French on about 3% of the participant
//   rows and 2% of the names;
// - one source of each data set cited by about a tenth of the citations.
// Structure 8 (the default) also gets a second data set ("Second") holding
// the last tenth of the people, with its own places, sources, tag types and
// reference IDs; structure 4 has one data set and packs names and places
// into N.Name and P.Place.
//
// Every table is written in one pass through the engine and indexed when it
// is complete. Files of the same names in `folder` are replaced. Throws
// ArbouError (-1) when a file cannot be written or an option is out of range.
namespace ProjectGenerator
{

struct Counts {
    long people = 0;
    long names = 0;
    long events = 0;
    long participants = 0;
    long families = 0;
    long citations = 0;
    long places = 0;
    long sources = 0;
    long exhibits = 0;
    long missingExhibits = 0;
    long dnaTests = 0;
    long customSentences = 0;
    long dataSets = 0;
    long secondDataSetPeople = 0;
};

struct Options {
    long people = 0;
    quint32 seed = 1;
    QString prefix = QStringLiteral("Gen");
    int version = 8; // 4 or 8
};

// The project file written is folder + "/" + prefix + "_.pjc".
Counts generate(const QString& folder, const Options& options);
Counts generate(const QString& folder, long people, quint32 seed,
                const QString& prefix = QStringLiteral("Gen"));

} // namespace ProjectGenerator
