#pragma once

#include "loaders/CArboLoader.h"

#include <QString>
#include <array>
#include <libxml/tree.h>

class CDNATests;
class CSetString;

// The DNA tests of the project's optional DNA table (prefix + "DNA.dbf"),
// one record per test of a person, walked in test-name order (or by person)
// over the loader's data set. Read-only. A project without the table is no
// error: every walk ends at once.
//
// The Result memo holds one "key number = value" entry per line:
//   m N / mv N    name / value of marker N (1..128)
//   f N / fv N    name / value of extra field N (1..16)
//   d1v N / d2v N an HVR1 / HVR2 difference, appended as marker "R1 N" /
//                 "R2 N" after the highest marker seen so far
// Keys are case-sensitive; the value ends at a second "="; a line without a
// value, without a known key or without "=" is ignored. A marker or field
// number outside its range (0 when the key has none), or a difference when
// 128 markers are held, raises run-time error 9. "DateHVR1" anywhere in the
// memo marks an mtDNA test.
//
// The Comments memo may hold "kit=..." and "showname=..." settings; a value
// ends at a blank, a comma or a hidden-text marker ("[hid:]", "[:hid]").
class CArboDNALoader : public CArboLoader
{
  public:
    static constexpr int kMaxMarkers = 128;
    static constexpr int kMaxFields = 16;

    qint32 ID_DNA = 0;
    qint32 ID_Person = 0;
    QString DNAName; // trimmed; the test's key in the test definitions
    QString Comments;
    QString Descript;
    QString Result;
    QString URL;
    QString Logo;
    // The KitNumber field, else the comment's "kit" value, else "K" and the
    // record number.
    QString KitNumber;
    bool ShowName = false;
    qint32 NameRec = 0;
    // Not filled: the Type field is bound but not read.
    qint32 TestType = 0;
    bool mtDNA = false;

    CArboDB* DB() const { return m_db; }

    // Opens the DNA table when its file exists; otherwise nothing.
    void OpenTable(CArboDB& db);

    // Test-name order over the whole data set.
    void GoToTopAll();
    bool GetNextDNATest();
    // The tests of one person.
    void GoToTopByPerson(qint32 perNo);
    bool GetNextPersonTest();
    // The distinct, non-empty test ids of the person's tests.
    CSetString GetPersonTests(const CDNATests& tests, qint32 perNo);
    // The person's first test whose id is testID, loaded.
    bool FindPersonTest(const CDNATests& tests, qint32 perNo, const QString& testID);

    // The parsed result of the current test. Indexes outside the tables
    // (0..127, 0..15) raise run-time error 9; unfilled entries are empty.
    qint16 MarkerCount() const { return m_markerCount; }
    QString MarkerName(qint16 index) const;
    QString MarkerValue(qint16 index) const;
    qint16 FieldCount() const { return m_fieldCount; }
    QString FieldName(qint16 index) const;
    QString FieldValue(qint16 index) const;
    // The trimmed value of the first field named so, case ignored; "" when none.
    QString FieldValueByName(const QString& name) const;

    // Parses a Result memo into the marker and field tables (and mtDNA).
    void ParseResult();
    // The comment setting of that name ("" when absent).
    QString ReadCommentValue(const QString& name) const;

    // The characters with the separator between each two.
    static QString JoinCharacters(const QString& text, const QString& separator);
    // One child "c" per character of the text.
    static void AddCharacterElements(xmlNodePtr element, const QString& text);
    // A "test-result" element (id, ref, person when above 0) with an "mv"
    // per marker, the comment, and a "field" per extra field.
    void AddTestResultElement(xmlNodePtr parent, qint32 id, const QString& ref, qint32 person) const;

  private:
    void ReadDNARecord(bool parse);
    void ReadKitNumber();
    void ReadShowName();
    void SplitResultLine(const QString& line);
    bool nextInWalk();

    Table* m_table = nullptr;
    Walk m_walk;

    FIELD4* m_idDna = nullptr;
    FIELD4* m_idPerson = nullptr;
    FIELD4* m_dnaName = nullptr;
    FIELD4* m_comments = nullptr;
    FIELD4* m_descript = nullptr;
    FIELD4* m_result = nullptr;
    FIELD4* m_url = nullptr;
    FIELD4* m_logo = nullptr;
    FIELD4* m_kitNumber = nullptr;
    FIELD4* m_nameRec = nullptr;
    FIELD4* m_type = nullptr;

    std::array<QString, kMaxMarkers> m_markerNames;
    std::array<QString, kMaxMarkers> m_markerValues;
    std::array<QString, kMaxFields> m_fieldNames;
    std::array<QString, kMaxFields> m_fieldValues;
    qint16 m_markerCount = 0;
    qint16 m_fieldCount = 0;
};
