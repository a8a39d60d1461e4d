#pragma once

#include <QString>

#include <functional>

class CArboDB;
class CArboFlagFilter;
class CArboNameLoader;
class CArboPersonLoader;
class ToolRun;

// The walk of the tools that clean names person by person (Capitalize Names,
// Fix Names): every person of the data set in person-number order; a person
// the flag filter refuses is counted and passed over; every name of the
// others is read and handed to the tool with its person loaded. Progress
// moves with the names read (every 100th: the person record's number).
class CPersonNamesWalk
{
  public:
    // The tool's own counters, which the walk keeps.
    struct Counters {
        qint32& People;
        qint32& PeopleFiltered;
        qint32& Names;
    };
    // One name: the name loader at it (opened for update), the person loader
    // at its person, and whether the person was found.
    using NameStep =
        std::function<void(CArboNameLoader& names, const CArboPersonLoader& person, bool loaded)>;

    CPersonNamesWalk(ToolRun& run, const CArboFlagFilter& filter, Counters counters);

    // Whether a flag filter is set.
    bool Filtered() const { return m_filtered; }

    // The column header "ID, Old Name, New Name" and the walk's counts:
    // "People", "People filtered" (only with a flag filter), then the names
    // read under `namesLabel`.
    void AddCounts(const QString& namesLabel);

    // In the walk (ToolRun::Execute): opens the project's styles, the name
    // loader for update (with case-sensitive dictionary look-ups when
    // `storeCase`, so that a change of case alone is stored), the person
    // table "p" in the order of its person-number tag (named as the
    // project's structure names it) and the person loader, then walks.
    void Walk(CArboDB& db, bool storeCase, const NameStep& step);

  private:
    ToolRun& m_run;
    const CArboFlagFilter& m_filter;
    Counters m_counters;
    bool m_filtered;
};
