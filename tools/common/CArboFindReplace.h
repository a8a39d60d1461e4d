#pragma once

#include <QString>

// One row of the Find and Replace field catalogue: which table and field to
// search, in which index order, how the record is shown in the log, what
// kind of value the field holds, and which row is searched next in the same
// run.
class CArboFindReplace
{
  public:
    // The field searched and changed (without alias).
    QString ContentField;
    // The field of the same table holding the tag type number the tag filter
    // tests ("ALType", "EType"); "" when the row has no tag filter.
    QString Filter;
    bool InEventTag = false;
    bool InNameTag = false;
    // Set by no row; kept for the catalogue's shape.
    bool InRelationshipTag = false;
    // The field holds a stored date.
    bool IsDateField = false;
    // The replacement is taken without escape processing.
    bool IsFilePathField = false;
    bool IsTagSentence = false;
    // Date rows: irregular and regular values are searched.
    bool IsIrregular = false;
    bool IsPackedField = false;
    // Packed rows: the rewritten value leaves off the final "$!&".
    bool RemoveTrailingDelim = false;
    bool IsRegular = false;
    // Every hit is followed by the tag context text.
    bool ShowContext = false;
    // The field that identifies the record in the log.
    QString KeyField;
    // The table suffix in upper case.
    QString RecordType;
    // The field holding the record number of the tag that owns the value.
    QString RecNoField;
    // How a numeric key is shown: 0 the number, 1 "#" and the number, 2 the
    // person's reference ID, 3 the reference number of the source.
    qint16 KeyToRefID = 0;
    // The row's text in the field list and its key; "" for chained rows.
    QString ListEntry;
    // The column heading above the row's hits.
    QString LogTitle;
    // 1-based position of the row searched next; -1 for none.
    qint16 NextField = -1;
    // Packed rows: the only part searched (from 0); -1 for every part.
    qint16 PackedFieldIndex = -1;
    // "alias.tag": the index tag that orders the walk.
    QString SortField;
    // The table's suffix, also its alias during the run.
    QString TableSuffix;
};
