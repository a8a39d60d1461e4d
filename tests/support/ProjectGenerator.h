#pragma once

#include <QString>

// Writes a large structure-8 project of invented people for benchmarks: one
// data set ("Generated") of `people` people with names, families, events
// with and without sort dates, places, sources, repositories and citations
// in the proportions of a researched tree (about 3 names, 6 events and 4
// citations a person; one couple in ten without its marriage, one event in
// ten without a sort date). The same seed gives the same project.
//
// Every table is written in one pass through the engine and indexed when it
// is complete. Files of the same names in `folder` are replaced. Throws
// ArbouError (-1) when a file cannot be written.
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
};

// The project file written is folder + "/" + prefix + "_.pjc".
Counts generate(const QString& folder, long people, quint32 seed,
                const QString& prefix = QStringLiteral("Gen"));

} // namespace ProjectGenerator
