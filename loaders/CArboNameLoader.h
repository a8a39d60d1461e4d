#pragma once

#include "loaders/CArboLoader.h"
#include "loaders/CTableChangeCounter.h"

#include "core/CSetLong.h"
#include "core/CSoundex.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class CArboPersonLoader;
class CArboStyleFormatter;

// Arbo's names: one row of the name table N per name (owner, tag type,
// primary flag, sureties, note, dates, style), its text held in nine parts
// (NamePartIndex: 0 Title, 1 Prefix, 2 Given, 3 PreSurname, 4 Surname,
// 5 Suffix, 6 OtherName, 7 SortSurname, 8 SortGiven).
//
// Structure 5 and later keep each part as a part-value row (NPV: RecNo,
// Type = part index + 1, UID, ID = the part type of the name's style) that
// points into the name dictionary ND (UID, Value memo), shared by all data
// sets. Older projects pack surname, title, given names and suffix into the
// N row's Name field, each followed by "$!&"; there the loader only reads
// (SetSurety excepted).
//
// The public variables and the parts hold the current name. Formatting goes
// through the style formatter taken at construction, with the styles the
// running tool loaded into it.
class CArboNameLoader : public CArboLoader
{
  public:
    static constexpr qint32 kPartCount = 9;
    static constexpr qint32 kPrimaryGivenIndex = 9;
    static constexpr qint32 kPrimarySurnameIndex = 10;

    // Without a formatter, the current factory's (a fresh one when there is
    // no factory).
    explicit CArboNameLoader(std::shared_ptr<CArboStyleFormatter> formatter = {});
    ~CArboNameLoader() override;

    // --- The current name ------------------------------------------------------
    qint32 NPer = 0;
    qint32 ALType = 0;
    bool Primary = false;
    QString NSure, FSure, DSure; // as stored
    bool InfS = false;
    bool InfG = false;
    QString NNote; // exclusions applied
    qint32 RecNo = 0;
    QString Sentence; // as stored
    QString NDate;    // trimmed; blank is the empty date
    QString SrtDate;  // trimmed; blank is the empty date
    qint32 StyleID = 2;
    // Read only with LoadSortFields.
    QString SrNameSort, GvNameSort, SrNameDisp;
    // Dictionary IDs of the surname and given names (structure 5 on).
    qint32 SurID = 0;
    qint32 GivID = 0;
    // Given names shown with every word after the first as an initial.
    bool MiddleInitialsOnly = false;
    // The person's role in the event of LoadNameForEvent, trimmed.
    QString Role;
    // Person fields written into every name row (CopyPersonFields).
    QString PBirth, PDeath;
    qint32 PRef_ID = 0;
    QString Last_Edit;

    // Opens N and E and, from structure 5 on, NPV and ND; forUpdate adds
    // the second cursor on N that UpdateName and AddName write through. An
    // older project whose N lacks the Name field raises -1 "Version
    // mismatch, N.Name not found.".
    void OpenTable(CArboDB& db, bool forUpdate = false);

    // Resets the current name (StyleID 2, empty dates, SurID and GivID 0, no
    // copied person fields); the parts too unless keepParts. The primary
    // texts and MiddleInitialsOnly stay.
    void ClearName(bool keepParts);

    // --- Loads and walks (each clears the name first) --------------------------
    bool LoadName(qint32 recNo);
    // Any data set: only deleted rows are passed over.
    bool LoadPrimaryName(qint32 perNo);
    // As LoadPrimaryName for a caller that only formats the name: of the N
    // row NPer, RecNo, Primary, StyleID, SurID and GivID are read, with the
    // parts; the other variables stay cleared.
    bool LoadPrimaryNameText(qint32 perNo);
    // The name the person bears in the event (the participant row's NameRec,
    // else the primary name), with Role set from the participant row.
    bool LoadNameForEvent(qint32 perNo, qint32 gNum);
    void GoToTopByPerson(qint32 perNo);
    bool GetNextPersonName();
    // The N row only; the parts stay empty.
    bool GetNextPersonNameNoParts();
    // NPer, RecNo and Primary of the N row only; the rest stays cleared.
    bool GetNextPersonNameBrief();
    void GoToTopAll();
    bool GetNextName();
    // Every record of N, deleted ones and other data sets included.
    qint32 RecordCount() const;
    // The packed texts of the person's names (any data set), the primary one
    // first, at most maxCount; names is made long enough. Clears the name.
    qint16 GetPackedNames(qint32 perNo, QStringList& names, qint16 maxCount);

    // --- Parts -----------------------------------------------------------------
    // Parts 0 to 8, PrimaryGiven for 9, PrimarySurname for 10, "" otherwise.
    QString PartValue(qint32 index) const;
    // Stores parts 0 to 8 unchanged; other indexes are ignored.
    void setPartValue(qint32 index, const QString& value);
    // Copies parts 0 to 8 into parts[0..8] (made long enough).
    void CopyNameParts(QStringList& parts) const;
    const QStringList& Parts() const { return m_parts; }
    QString PrimaryGiven;
    QString PrimarySurname;

    static qint32 PartCount() { return kPartCount; }
    // "Title", "Prefix", ... ; "" outside 0 to 8.
    static QString PartName(qint32 index);

    QString Title() const { return m_parts[0]; }
    void setTitle(const QString& value);
    QString Prefix() const { return m_parts[1]; }
    void setPrefix(const QString& value);
    // Reduced by MiddleInitials when MiddleInitialsOnly is set.
    QString Given() const;
    void setGiven(const QString& value);
    QString PreSurname() const { return m_parts[3]; }
    void setPreSurname(const QString& value);
    QString Surname() const { return m_parts[4]; }
    void setSurname(const QString& value) { m_parts[4] = value; }
    QString Suffix() const { return m_parts[5]; }
    void setSuffix(const QString& value) { m_parts[5] = value; }
    QString OtherName() const { return m_parts[6]; }
    void setOtherName(const QString& value) { m_parts[6] = value; }
    QString SortSurname() const { return m_parts[7]; }
    void setSortSurname(const QString& value) { m_parts[7] = value; }
    QString SortGiven() const { return m_parts[8]; }
    void setSortGiven(const QString& value) { m_parts[8] = value; }
    // The given names up to the first blank after their first character.
    QString FirstGiven() const;

    // Fills the parts from a structure-4 packed field (surname, title, given
    // names, suffix, each followed by "$!&"); the sort parts copy the surname
    // and given names.
    void UnpackName(const QString& packed);
    // The nine parts each followed by "$!&".
    QString PackedName() const;
    // The nine parts joined by ",".
    QString NamePartsList() const;
    // 'Mary Ellen Stone' gives 'Mary E. S.'; a text with "(", "[", '"' or
    // "'" is returned unchanged.
    static QString MiddleInitials(const QString& text);

    // --- Formatting ------------------------------------------------------------
    QString FormatName(qint32 subStyle);
    QString FormatNameWraps(const QStringList& wraps, qint32 subStyle);
    QString FormatNameSort(qint32 subStyle);
    // Leaves out the given names when InfG and the surname when InfS.
    QString FormatNameOmitInf(qint32 subStyle);
    QString FormatNameOmitInfWraps(const QStringList& wraps, qint32 subStyle);
    // The first length characters of FormatName(1) upper-cased, then char 1.
    QString SortKey(qint32 length);
    const QString& LastSurnamePart() const { return m_lastSurnamePart; }

    // --- Sureties ----------------------------------------------------------------
    // NSure, DSure and FSure at positions 1, 3 and 5.
    QString SuretyString() const;
    // Writes characters 1, 3 and 5 of the code into NSure, DSure and FSure of
    // the name row (live, of the data set or of data set 0) and clears the
    // current name; a code of another length than five raises -1.
    void SetSurety(qint32 recNo, const QString& code);

    // --- Settings ------------------------------------------------------------------
    QString Refer() const { return m_sRefer; }
    // Keeps the first 30 characters.
    void setRefer(const QString& value);
    bool DecodeEntities() const { return m_decodeEntities; }
    void setDecodeEntities(bool decode) { m_decodeEntities = decode; }
    bool LoadSortFields() const { return m_loadSortFields; }
    void setLoadSortFields(bool load) { m_loadSortFields = load; }
    // Parts are stored under a dictionary text of exactly their case (a new
    // row when there is none), for the tools whose change is a change of
    // case; by default a text differing only in case reuses the stored one.
    bool DictionaryMatchCase() const { return m_dictionaryMatchCase; }
    void setDictionaryMatchCase(bool match) { m_dictionaryMatchCase = match; }

    // --- Writing (structure 5 on) ----------------------------------------------------
    // The person's PBirth, PDeath, Ref_ID, Reference and Last_Edit for the
    // next UpdateName or AddName.
    void CopyPersonFields(const CArboPersonLoader& person);
    // Rewrites the name RecNo: its part values from the nine parts, and in
    // its N row AlType, StyleID, SurID, GivID, the sort, display and soundex
    // fields and the person fields. Needs a loader opened for update. A
    // RecNo without a live row in the loader's data set writes nothing.
    void UpdateName();
    // Appends the current name and parts; returns the new RecNo, one above
    // every name number in the table, deleted rows and other loaders' new
    // names included. UpdateName and AddName raise, writing nothing, when a
    // part or text holds a character the project's code page lacks (-1) or
    // the formatter cannot format the name (an unknown StyleID).
    qint32 AddName();
    // Deletes the name's part values, clears the participant rows that point
    // to it and, unless keepRecord, marks the N row deleted.
    void DeleteName(qint32 recNo, bool keepRecord);
    // The dictionary ID of the text (compared without regard to case, a row
    // of the same case first); 0 when the dictionary does not hold it.
    // Raises for text the code page cannot hold.
    qint32 FindDictionaryValue(const QString& value);

  private:
    void ReadNameRecord(bool loadParts);
    // The fields formatting needs, with the parts.
    void ReadNameText();
    void LoadNameParts();
    void clearParts();
    bool nextPersonName(bool loadParts);
    QString formatNameWith(QStringList& parts, const QStringList& wraps, qint32 subStyle, bool sort);
    QString formatOmitInf(const QStringList& wraps, qint32 subStyle);
    // Raises -1 unless the project is of structure 5 on and, with forUpdate,
    // the update cursor is open.
    void requireWritable(const QString& member, bool forUpdate) const;
    // Every text the member is about to store passes the code-page check
    // before anything is written: the parts, the copied person fields and,
    // for a new row, its own texts.
    void requireStorableName(const QString& member, bool newRow) const;
    // The physical records of a numeric key of the tag that pass the filter.
    std::vector<long> qualifyingRecords(const Table* table, const QString& tagName, double key,
                                        RecordFilter filter) const;
    void flushRecord(const Table* table) const;

    // The N row's texts derived from the parts and the style, with the
    // soundex codes when the row has their fields.
    struct DerivedFields {
        QString srNameSort, gvNameSort, srNameDisp, sndxSurn, sndxGvn;
    };
    // Formats the current name and checks that the project can store the
    // result; raises, having written nothing, when it cannot.
    DerivedFields deriveFields(const QString& member);

    void DeleteNameParts(qint32 recNo);
    // Writes the N row RecNo through the update cursor; `positioned` when
    // the cursor already stands on it.
    void UpdateNameRecord(const DerivedFields& derived, bool positioned);
    qint32 AppendNameRecord();
    void SaveNameParts(qint32 recNo);
    void AppendPartValue(qint32 recNo, qint32 uid, qint32 type, qint32 id);
    qint32 AddDictionaryValue(const QString& value, const QString& sdx);
    void SelectStylePartTypes();
    void LoadStylePartTypes();

    std::shared_ptr<CArboStyleFormatter> m_formatter;
    QStringList m_parts;
    QString m_lastSurnamePart;
    QString m_sRefer;
    bool m_decodeEntities = false;
    bool m_dictionaryMatchCase = false;
    bool m_loadSortFields = false;
    bool m_givenCaps = false;
    bool m_surnameCaps = false;

    Table* m_n = nullptr;
    Table* m_e = nullptr;
    Table* m_npv = nullptr;
    Table* m_nd = nullptr;
    Table* m_nu = nullptr; // the update cursor on N
    Walk m_walk;

    // N, main cursor.
    FIELD4* m_nPer = nullptr;
    FIELD4* m_alType = nullptr;
    FIELD4* m_isPicked = nullptr;
    FIELD4* m_primary = nullptr;
    FIELD4* m_nSure = nullptr;
    FIELD4* m_fSure = nullptr;
    FIELD4* m_dSure = nullptr;
    FIELD4* m_infS = nullptr;
    FIELD4* m_infG = nullptr;
    FIELD4* m_nNote = nullptr;
    FIELD4* m_recNo = nullptr;
    FIELD4* m_sentence = nullptr;
    FIELD4* m_nDate = nullptr;
    FIELD4* m_srtDate = nullptr;
    FIELD4* m_styleId = nullptr;
    FIELD4* m_surId = nullptr;
    FIELD4* m_givId = nullptr;
    FIELD4* m_srNameSort = nullptr;
    FIELD4* m_gvNameSort = nullptr;
    FIELD4* m_srNameDisp = nullptr;
    FIELD4* m_packedName = nullptr; // structure 4 only
    // E.
    FIELD4* m_ePer = nullptr;
    FIELD4* m_eGNum = nullptr;
    FIELD4* m_eRole = nullptr;
    FIELD4* m_eNameRec = nullptr;
    // NPV and ND.
    FIELD4* m_pvRecNo = nullptr;
    FIELD4* m_pvUid = nullptr;
    FIELD4* m_pvType = nullptr;
    FIELD4* m_pvId = nullptr;
    FIELD4* m_dUid = nullptr;
    FIELD4* m_dValue = nullptr;
    FIELD4* m_dSdx = nullptr;
    Dictionary m_dictionary;
    // Dictionary texts by UID as stored (the row seekPreferringLive finds),
    // while nothing was written to the dictionary since: names share their
    // parts.
    QHash<qint32, QString> m_partTexts;
    std::uint64_t m_partTextsChanges = 0;
    // FindDictionaryValue's answers by text, while nothing was written to
    // the dictionary since and the case setting is the same.
    QHash<QString, qint32> m_dictionaryIds;
    std::uint64_t m_dictionaryIdsChanges = 0;
    bool m_dictionaryIdsMatchCase = false;
    CTableChangeCounter m_ndChanges;
    // N, update cursor.
    FIELD4* m_uAlType = nullptr;
    FIELD4* m_uSurId = nullptr;
    FIELD4* m_uGivId = nullptr;
    FIELD4* m_uSrNameSort = nullptr;
    FIELD4* m_uGvNameSort = nullptr;
    FIELD4* m_uSrNameDisp = nullptr;
    FIELD4* m_uStyleId = nullptr;
    FIELD4* m_uSndxSurn = nullptr;
    FIELD4* m_uSndxGvn = nullptr;
    FIELD4* m_uPBirth = nullptr;
    FIELD4* m_uPDeath = nullptr;
    FIELD4* m_uRefer = nullptr;
    FIELD4* m_uPRefId = nullptr;
    FIELD4* m_uLastEdit = nullptr;

    // Style part types: the styles seen in order, nine IDs per seen style.
    CSetLong m_styleSet;
    std::vector<qint32> m_styleTypes;
    qint32 m_currentStyle = -1;
    std::array<qint32, kPartCount> m_partTypes{};
    CSoundex m_soundex;
};
