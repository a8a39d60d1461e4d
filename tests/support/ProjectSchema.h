#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The tables, fields and index tags of the projects the fixture builder
// makes: every field that the program reads or writes, with a type and width
// that fits every use, and every tag it seeks or walks by. This is the one
// place where those choices are recorded.
//
// Conventions:
// - Numbers are N 10 0 (record and person numbers, data set IDs, types).
// - Stored dates are C 30: a regular date is 21 characters, an irregular one
//   ("0" and free text) up to 30.
// - Sureties are C 1; logicals are L 1; memos are M 10 (FoxPro 2.x memo
//   pointers in a .fpt file).
// - Structure version 6 added the citation memo S.CitMemo and the exhibit
//   caption I.Caption; version 5 tables lack them.
// - Structure version 4 tables have no DSID field (every record belongs to
//   the one data set) and the older field sets: names packed into N.Name,
//   places into P.Place, the tag type sentences in T.Sentence.
// - Every tag is ascending, not unique and unfiltered. Keys on numeric
//   fields are numeric keys (sought as numbers); character keys compare in
//   machine order, so a key that is sought upper-cased is UPPER(...) here.
// - Compound keys are built from numbers right-aligned in ten characters
//   (STR(n,10)), as the program builds the texts it seeks.
// - The dictionary tags "ByValue" key on the value as written (PADR(VALUE,100)):
//   the program seeks the value padded to 100 characters without changing its
//   case and then compares whole values without regard to case.
struct SchemaField {
    QString name;
    char type;
    int length;
    int decimals;
};

struct SchemaTag {
    QString name;
    QString expression;
    QString filter;
    bool unique = false;
    bool descending = false;
};

struct SchemaTable {
    QString suffix; // table suffix as the project names it ("$", "npv", "st", ...)
    std::vector<SchemaField> fields;
    std::vector<SchemaTag> tags; // tags of the production index prefix + suffix + ".cdx"

    // The field of that name (compared without case); nullptr when none.
    const SchemaField* field(const QString& name) const;
};

namespace ProjectSchema
{
// The 28 project tables of a project of the given structure version (6 and
// later, 5, or 4 and before), in the order of the suffix list.
std::vector<SchemaTable> Tables(int versionMajor, bool laterTagTypeFields);

// The optional DNA table (suffix "DNA").
SchemaTable DnaTable();

// The production index files every project must have: one character each.
QString RequiredIndexSuffixes();

// Character fields holding stored date texts (ArboDateValue or irregular).
bool IsDateField(const QString& fieldName);

// The nine name parts in part order and the ten place parts in part order,
// as the description names them and as the built-in styles list them.
QStringList NamePartNames();
QStringList PlacePartNames();
} // namespace ProjectSchema
