#pragma once

#include "loaders/CArboLoader.h"
#include "loaders/CArboSourceElements.h"
#include "loaders/CTableChangeCounter.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class CArboNameLoader;
class CArboPlaceLoader;
class CArboRepositoryLoader;
class CSetLong;
class CSetLongSequence;

// Citations (table S: a record, given by a one-letter record type and its
// number, cites a source) and sources (table M), with the source types
// (table A) and template elements (table U) that format them.
//
// The walk and the counting members share one position in S and one
// remembered record: a count between two walk steps replaces the walk.
// Citations qualify when live, of the loader's data set and of the record
// type asked for; a source found through a citation is taken whatever its
// mark or data set.
class CArboCitationLoader : public CArboLoader
{
  public:
    // The citation.
    QString rType; // SType at full width, of the last row examined
    qint32 RefRec = 0;
    qint32 MajSource = 0;
    QString SubSource; // as stored
    QString SNSure, SSSure, SDSure, SPSure, SFSure;
    bool cIsPicked = false;
    bool Excluded = false;
    QString CitRef;
    QString CitMemo;
    qint32 Sequence = 0;
    qint32 sRecNo = 0; // RecNo, or the engine's record number without that field
    // The source.
    bool MActive = false;
    qint32 MajNum = 0;
    qint32 Ref_ID = 0; // REF_ID, or MAJNUM without that field
    QString Abbrev;
    QString DefSure; // full width
    QString Title;
    qint32 sType = 0;
    qint32 Recorder = 0, Media = 0, Fidelity = 0, Indexed = 0, Status = 0;
    QString Text;
    bool sIsPicked = false;
    qint32 SPerNo = 0, SubjectID = 0, CompilerID = 0, EditorID = 0, SPerNo2 = 0;
    QString FForm, SForm, BForm;
    bool Cited = false;
    QString FirstCD;
    QString Info; // the packed element values, pieces joined by "$!&"
    qint32 IbidType = 0;
    QString UncitedFld;
    qint32 CustType = 0;
    qint32 DSID = 0;
    QString Reminder;
    // Expanded templates lose their codes and braced text.
    bool RemoveCodes = false;

    // The parts of a citation by number: 0 detail, 1 memo, 2 reference, 3
    // to 7 the sureties, 8 source number, 9 excluded ("Y"/"N"), 10 source
    // abbreviation, 11 source title, 12 combined surety, 13 to 16 the
    // principals' names (slots the caller fills), 17 number of detail
    // pieces, 18 to 26 detail pieces 1 to 9. Other numbers read as "" and are
    // ignored when set. Parts 10 to 12 and 17 cannot be set.
    QString PartValue(qint32 index) const;
    // Setting part 8 to text that is not a number raises 13.
    void setPartValue(qint32 index, const QString& value);

    bool ShowMissingSourceType() const { return m_showMissingSourceType; }
    void setShowMissingSourceType(bool show) { m_showMissingSourceType = show; }
    bool SkipExcluded() const { return m_skipExcluded; }
    void setSkipExcluded(bool skip) { m_skipExcluded = skip; }

    CArboCitationLoader();
    ~CArboCitationLoader() override;
    CArboDB* DB() const { return m_db; }

    // Binds S ("ByRec") and M ("MJByNum"), reads the source category and
    // the template elements.
    void OpenTable(CArboDB& db);

    // Five characters: per surety position the highest surety the record's
    // citations give (blank < "-" < "0" < "1" < "2" < "3"), blank where none.
    QString BestSurety(const QString& recType, qint32 recNum);
    // Excluded citations count in these three.
    qint32 CitationCount(const QString& recType, qint32 recNum);
    CSetLong CitedSources(const QString& recType, qint32 recNum);
    // Marks the record's citations deleted; returns how many.
    qint32 DeleteCitations(const QString& recType, qint32 recNum);
    void ClearCitationFields();
    void ReadCitationRecord();
    void ReadSourceRecord();
    // Engine record numbers of the record's citations with their Sequence,
    // in Sequence order where S has that field.
    CSetLongSequence GetCitationList(const QString& recType, qint32 recNum);
    // The citation at the engine record number, with the first live source
    // of its number; False when the row cannot be reached or has no source.
    bool LoadCitation(qint32 recNo);
    void GoToTop(const QString& recType, qint32 recNum);
    bool GetNextCitation();
    // As GetNextCitation without the source; MajNum becomes 0.
    bool GetNextCitationNoSource();
    // As GetNextCitation for a caller that needs the numbers only: of the
    // citation RefRec, MajSource, Excluded and sRecNo are read, of its source
    // (found as GetNextCitation finds it) MajNum and Ref_ID. The other
    // variables, rType among them, are not kept up to date, and the source
    // table may stay where it was.
    bool GetNextCitationBrief();
    // Every citation row in record order, each met as a brief walk of its
    // record (GoToTop with the row's type and RefRec, then
    // GetNextCitationBrief) meets it: visit(i) for a row whose type is
    // recTypes[i], with the variables GetNextCitationBrief sets. False, with
    // nothing visited, when the ByRec order is not plainly on RefRec (a walk
    // could then meet other rows).
    bool VisitCitationsBrief(const QStringList& recTypes, const std::function<void(int)>& visit);
    // The live source of the number in the loader's data set; the citation
    // variables are cleared.
    bool LoadSource(qint32 majNum);
    bool LoadSourceByRefID(qint32 refId);
    // ids receives SPerNo, SubjectID, CompilerID, EditorID, SPerNo2.
    void GetSourcePeople(qint32 ids[5]) const;
    // The SuretyCode of the current citation.
    QString SuretyString() const;

    // --- Source types and templates ----------------------------------------

    // The formatted primary name of a person (the name loader's
    // LoadPrimaryName and FormatName(0)), and a formatted place (the place
    // loader's LoadPlace and FormatPlace). False when not found.
    using PersonNameLookup = std::function<bool(qint32 personNumber, QString& formatted)>;
    using PlaceLookup = std::function<bool(qint32 placeNumber, QString& formatted)>;

    // The templates of the current source: its own, else its type's custom
    // one, else its type's standard one. Cached until a source row is read.
    QString FootnoteTemplate();
    QString ShortFootnoteTemplate();
    QString BibliographyTemplate();
    // 0 footnote, 1 short footnote, 2 bibliography, else "".
    QString Template(qint16 which);
    // Finds the current source's type by the source category and reads its
    // templates. Errors are raised again with this member as their source.
    bool GetSourceType();
    // The element names of the groups the three templates use.
    void LoadTemplateElements();
    // The element values of the current source: its INFO pieces, its
    // primary repository's name, address and memo, and the citation's parts.
    // An empty lookup finds nothing.
    void LoadElementValues(CArboRepositoryLoader& repositories, const PersonNameLookup& names,
                           const PlaceLookup& places);
    // The same with the names and places of the project's own loaders.
    void LoadElementValues(CArboRepositoryLoader& repositories, CArboNameLoader& names,
                           CArboPlaceLoader& places);
    qint32 MaxElementGroup() const { return m_elements.MaxGroup(); }
    // Group 1 to 48; any other raises 9.
    QString ElementValue(qint32 group) const;
    QString ElementName(qint32 group) const;
    QString ExpandTemplate(const QString& templateText) const;

  private:
    bool walkStep(bool withSource);
    // The source numbers of `majSource` as loadCitedSource(majSource, false)
    // finds them, into MajNum and Ref_ID; False when there is no source.
    bool loadCitedSourceNumbers(qint32 majSource);
    // The brief fields of the record under the cursor; false when the record
    // is skipped (excluded while those are skipped, or its source unread).
    bool readBrief();
    // SType of the current row is the record type walked.
    bool recordTypeMatches() const;
    // The source of `majSource` (the first live row when `liveOnly`, else
    // the row seekPreferringLive finds) into the source variables, with the
    // source table on that row; False when there is none. Citations of one
    // source often follow one another, and projects hold few sources: the
    // rows read are taken again while nothing was written to the source
    // table since.
    bool loadCitedSource(qint32 majSource, bool liveOnly);
    void rememberSourceRow(qint32 majSource, bool liveOnly);
    void forgetSourceRow() { m_sourceRows.clear(); }
    // Seeks the record's citations and calls visit for each qualifying row.
    template <class Visit> void visitCitations(const QString& recType, qint32 recNum, Visit visit);
    bool qualifiesCitation();
    bool loadSourceBy(const QString& tagName, qint32 key);
    QString detailPiece(int k) const;
    void setDetailPiece(int k, const QString& value);

    void OpenSourceTypes();
    bool FindSourceType(qint32 typeNo, qint32 ruleSet, bool readTemplates);
    qint32 GetDefaultSourceType();
    bool FindSourceTypeByName(const QString& name, qint32 ruleSet, bool readTemplates);
    void ReadSourceTypeTemplates();
    bool findSourceTypeRow();
    bool typeRowMatches(qint32 ruleSet) const;
    QString chooseTemplate(QString& cache, const QString& own, int custom, int standard);
    static int checkGroup(qint32 group);

    Table* m_s = nullptr;
    Table* m_m = nullptr;
    struct SourceRow {
        long recNo = 0;
        bool MActive = false, sIsPicked = false, Cited = false;
        qint32 MajNum = 0, Ref_ID = 0, DSID = 0;
        qint32 numbers[13] = {};
        QString Abbrev, DefSure, Title, Text, FForm, SForm, BForm, FirstCD, Info, UncitedFld, Reminder;
    };
    // By source number and whether only a live row counts (the low bit).
    QHash<qint64, SourceRow> m_sourceRows;
    std::uint64_t m_sourceRowsChanges = 0;
    CTableChangeCounter m_sourceChanges;
    // The numbers of the sources met by brief walks, by source number (0
    // Ref_ID when there is none), while nothing was written to the source
    // table since.
    struct SourceNumbers {
        bool found = false;
        qint32 MajNum = 0, Ref_ID = 0;
    };
    QHash<qint32, SourceNumbers> m_sourceNumbers;
    std::uint64_t m_sourceNumbersChanges = 0;
    Table* m_a = nullptr;
    Walk m_walk;
    QString m_recType;
    // The record type walked as stored, when the code page holds it.
    QByteArray m_recTypeStored;
    bool m_recTypeStorable = false;
    qint32 m_recNum = 0;
    bool m_skipExcluded = false;
    bool m_showMissingSourceType = false;
    QString m_principals[4];
    qint16 m_sourceCategory = 0;

    FIELD4* m_sType = nullptr;
    FIELD4* m_refRec = nullptr;
    FIELD4* m_majSource = nullptr;
    FIELD4* m_subSource = nullptr;
    FIELD4* m_sure[5] = {};
    FIELD4* m_isPicked = nullptr;
    FIELD4* m_exclude = nullptr;
    FIELD4* m_sequence = nullptr;
    FIELD4* m_recNo = nullptr;
    FIELD4* m_citRef = nullptr;
    FIELD4* m_citMemo = nullptr;

    FIELD4* m_mActive = nullptr;
    FIELD4* m_mIsPicked = nullptr;
    FIELD4* m_cited = nullptr;
    FIELD4* m_majNum = nullptr;
    FIELD4* m_refId = nullptr;
    FIELD4* m_abbrev = nullptr;
    FIELD4* m_defSure = nullptr;
    FIELD4* m_title = nullptr;
    FIELD4* m_text = nullptr;
    FIELD4* m_fForm = nullptr;
    FIELD4* m_sForm = nullptr;
    FIELD4* m_bForm = nullptr;
    FIELD4* m_firstCd = nullptr;
    FIELD4* m_info = nullptr;
    FIELD4* m_uncited = nullptr;
    FIELD4* m_reminders = nullptr;
    FIELD4* m_mNumbers[15] = {}; // TYPE to IBIDTYPE

    FIELD4* m_aRuleSet = nullptr;
    FIELD4* m_aName = nullptr;
    FIELD4* m_aSourType = nullptr;
    FIELD4* m_aTransTo = nullptr;
    FIELD4* m_aTemplates[6] = {}; // Foot, Short, Bib, CustFoot, CustShort, CustBib
    FIELD4* m_aPrimary = nullptr;
    qint32 m_defaultType = -1;
    QString m_typeTemplates[6];
    QString m_footnote, m_shortFootnote, m_bibliography;

    CArboSourceElements m_elements;
    QStringList m_elementNames;
    QStringList m_elementValues;
    QStringList m_placeholders;
};
