#pragma once

#include "platform/xbase/XbApi.h"

#include <QString>

#include <memory>

class CArboCitationLoader;
class CArboDB;
class ToolRun;

// The citations of one source, for the tools that change them source by
// source (Exclude Citations by Source, Set One-Citation Surety): the source
// named by the reference number typed in the panel, found before the run's
// log begins, and the citation table opened for the walk.
class CCitationsOfSource
{
  public:
    // `typed` is the number as typed; text that is no number names 0, which
    // no source has.
    explicit CCitationsOfSource(const QString& typed);

    // Opens Loader on the project and finds the source. When the number
    // names none, every table is closed and the run refused ("Invalid source
    // number: ", OK and Cancel). A failure in reading closes every table and
    // escapes to the caller. Returns whether the source was found.
    bool Find(ToolRun& run, CArboDB& db);

    // In the walk: the citation table "S" under an alias of its own, in
    // table order (the walk's own writes never move it), with the fields
    // every such walk reads.
    void OpenTable(CArboDB& db);

    // The reference number as read.
    qint32 Number = 0;
    // At the source once found (MajNum, Abbrev); the tools go on using it.
    std::shared_ptr<CArboCitationLoader> Loader;

    // Set by OpenTable.
    QString Alias;
    DATA4* Table = nullptr;
    // Null in projects that keep one data set.
    FIELD4* DSID = nullptr;
    FIELD4* MajSource = nullptr;
    FIELD4* SType = nullptr;
    FIELD4* RefRec = nullptr;
};
