#include "loaders/CArboCitationLoader.h"

#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPlaceLoader.h"

#include "core/ArbouError.h"
#include "core/CSetLong.h"
#include "core/CSetLongSequence.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "loaders/CArboRepositoryLoader.h"
#include "loaders/SuretyCode.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/Arbo_Utilities.h"
#include "projectdb/CArboDB.h"

#include <cstring>
#include <vector>

namespace
{

const QString kByRec = QStringLiteral("ByRec");
const QString kMjByNum = QStringLiteral("MJByNum");
const QString kByRefId = QStringLiteral("ByRefID");
const QString kByType = QStringLiteral("BYTYPE");
const QString kDetailDelimiter = QStringLiteral("||");
constexpr int kDetailPieces = 9;
constexpr int kFirstPiecePart = 18;

// Order of sureties from lowest to highest; anything else ranks lowest.
const QString kSuretyRank = QStringLiteral(" -0123");

QString firstCharacter(const QString& text)
{
    return text.isEmpty() ? QString() : text.left(1);
}

} // namespace

CArboCitationLoader::CArboCitationLoader()
    : m_elementNames(CArboSourceElements::kGroupCount), m_elementValues(CArboSourceElements::kGroupCount),
      m_placeholders(CArboSourceElements::kGroupCount)
{
    m_placeholders[15] = QStringLiteral("n.pub.");
    m_placeholders[16] = QStringLiteral("n.p.");
}

CArboCitationLoader::~CArboCitationLoader() = default;

void CArboCitationLoader::OpenTable(CArboDB& db)
{
    beginOpen(db);
    m_sourceCategory = db.SourceRule;
    m_elements.LoadElements(db);

    m_s = openLoaderTable(QStringLiteral("S"));
    selectTag(m_s, kByRec);
    m_sType = requiredField(m_s, QStringLiteral("SType"));
    m_refRec = requiredField(m_s, QStringLiteral("RefRec"));
    m_majSource = requiredField(m_s, QStringLiteral("MajSource"));
    m_subSource = requiredField(m_s, QStringLiteral("SubSource"));
    const char* sureties[5] = {"SNSure", "SSSure", "SDSure", "SPSure", "SFSure"};
    for (int i = 0; i < 5; ++i)
        m_sure[i] = requiredField(m_s, QString::fromLatin1(sureties[i]));
    m_isPicked = requiredField(m_s, QStringLiteral("IsPicked"));
    m_exclude = requiredField(m_s, QStringLiteral("Exclude"));
    m_sequence = optionalField(m_s, QStringLiteral("Sequence"));
    m_recNo = optionalField(m_s, QStringLiteral("RecNo"));
    m_citRef = optionalField(m_s, QStringLiteral("CitRef"));
    m_citMemo = optionalField(m_s, QStringLiteral("CitMemo"));
    CitRef.clear();
    CitMemo.clear();

    m_m = openLoaderTable(QStringLiteral("M"));
    selectTag(m_m, kMjByNum);
    m_mActive = requiredField(m_m, QStringLiteral("MACTIVE"));
    m_mIsPicked = requiredField(m_m, QStringLiteral("ISPICKED"));
    m_cited = requiredField(m_m, QStringLiteral("CITED"));
    m_majNum = requiredField(m_m, QStringLiteral("MAJNUM"));
    m_refId = optionalField(m_m, QStringLiteral("REF_ID"));
    m_abbrev = requiredField(m_m, QStringLiteral("ABBREV"));
    m_defSure = requiredField(m_m, QStringLiteral("DEFSURE"));
    m_title = requiredField(m_m, QStringLiteral("TITLE"));
    m_text = requiredField(m_m, QStringLiteral("TEXT"));
    m_fForm = requiredField(m_m, QStringLiteral("FFORM"));
    m_sForm = requiredField(m_m, QStringLiteral("SFORM"));
    m_bForm = requiredField(m_m, QStringLiteral("BFORM"));
    m_firstCd = requiredField(m_m, QStringLiteral("FIRSTCD"));
    m_info = requiredField(m_m, QStringLiteral("INFO"));
    m_uncited = requiredField(m_m, QStringLiteral("UNCITEDFLD"));
    m_reminders = optionalField(m_m, QStringLiteral("REMINDERS"));
    const char* numbers[15] = {"TYPE",     "CUSTTYPE", "RECORDER", "MEDIA",     "FIDELITY",
                               "INDEXED",  "STATUS",   "SPERNO",   "SUBJECTID", "COMPILERID",
                               "EDITORID", "SPERNO2",  "IBIDTYPE", nullptr,     nullptr};
    for (int i = 0; numbers[i]; ++i)
        m_mNumbers[i] = requiredField(m_m, QString::fromLatin1(numbers[i]));
    m_walk = Walk{};
    forgetSourceRow();
    m_sourceChanges.Attach(m_m->data);
}

// --- Reading rows ------------------------------------------------------------

void CArboCitationLoader::ClearCitationFields()
{
    RefRec = 0;
    MajSource = 0;
    SubSource.clear();
    SNSure.clear();
    SSSure.clear();
    SDSure.clear();
    SPSure.clear();
    SFSure.clear();
    CitRef.clear();
    CitMemo.clear();
    cIsPicked = false;
    Excluded = false;
}

void CArboCitationLoader::ReadCitationRecord()
{
    RefRec = readLong(m_refRec);
    MajSource = readLong(m_majSource);
    SubSource = readMemo(m_subSource);
    QString* sureties[5] = {&SNSure, &SSSure, &SDSure, &SPSure, &SFSure};
    for (int i = 0; i < 5; ++i)
        *sureties[i] = readTrimmed(m_sure[i]);
    Excluded = readLogical(m_exclude);
    if (m_citRef)
        CitRef = readTrimmed(m_citRef);
    if (m_citMemo)
        CitMemo = readMemoTrimmed(m_citMemo);
    sRecNo = m_recNo ? readLong(m_recNo) : qint32(d4recNo(m_s->data));
}

void CArboCitationLoader::ReadSourceRecord()
{
    MActive = readLogical(m_mActive);
    MajNum = readLong(m_majNum);
    Ref_ID = readLong(m_refId, MajNum);
    Abbrev = readTrimmed(m_abbrev);
    DefSure = readText(m_defSure);
    Title = readMemoTrimmed(m_title);
    Text = readMemoTrimmed(m_text);
    sIsPicked = readLogical(m_mIsPicked);
    FForm = readMemoTrimmed(m_fForm);
    SForm = readMemoTrimmed(m_sForm);
    BForm = readMemoTrimmed(m_bForm);
    Cited = readLogical(m_cited);
    FirstCD = readMemoTrimmed(m_firstCd);
    Info = readMemoTrimmed(m_info);
    UncitedFld = readMemoTrimmed(m_uncited);
    Reminder = readMemoTrimmed(m_reminders);
    qint32* numbers[13] = {&sType,  &CustType,  &Recorder,   &Media,    &Fidelity, &Indexed, &Status,
                           &SPerNo, &SubjectID, &CompilerID, &EditorID, &SPerNo2,  &IbidType};
    for (int i = 0; i < 13; ++i)
        *numbers[i] = readLong(m_mNumbers[i]);
    DSID = m_refId ? readLong(m_m->dsid) : 0;
    m_footnote.clear();
    m_shortFootnote.clear();
    m_bibliography.clear();
}

namespace
{

template <class From, class To> void copySourceValues(const From& from, To& to)
{
    to.MActive = from.MActive;
    to.sIsPicked = from.sIsPicked;
    to.Cited = from.Cited;
    to.MajNum = from.MajNum;
    to.Ref_ID = from.Ref_ID;
    to.DSID = from.DSID;
    to.Abbrev = from.Abbrev;
    to.DefSure = from.DefSure;
    to.Title = from.Title;
    to.Text = from.Text;
    to.FForm = from.FForm;
    to.SForm = from.SForm;
    to.BForm = from.BForm;
    to.FirstCD = from.FirstCD;
    to.Info = from.Info;
    to.UncitedFld = from.UncitedFld;
    to.Reminder = from.Reminder;
}

qint64 sourceRowKey(qint32 majSource, bool liveOnly)
{
    return qint64(majSource) * 2 + (liveOnly ? 1 : 0);
}

// At most this many source rows are kept at once.
constexpr qsizetype kKeptSourceRows = 4096;
// The numbers alone are small: a brief walk keeps those of every source of
// a large project (thousands), rather than reading the sources again each
// time the set passes the rows' limit.
constexpr qsizetype kKeptSourceNumbers = 1 << 18;

} // namespace

void CArboCitationLoader::rememberSourceRow(qint32 majSource, bool liveOnly)
{
    if (!m_sourceChanges.Attached())
        return;
    if (m_sourceRows.size() >= kKeptSourceRows)
        m_sourceRows.clear();
    SourceRow& row = m_sourceRows[sourceRowKey(majSource, liveOnly)];
    copySourceValues(*this, row);
    const qint32* numbers[13] = {&sType,  &CustType,  &Recorder,   &Media,    &Fidelity, &Indexed, &Status,
                                 &SPerNo, &SubjectID, &CompilerID, &EditorID, &SPerNo2,  &IbidType};
    for (int i = 0; i < 13; ++i)
        row.numbers[i] = *numbers[i];
    row.recNo = d4recNo(m_m->data);
}

bool CArboCitationLoader::loadCitedSource(qint32 majSource, bool liveOnly)
{
    selectTag(m_m, kMjByNum);
    if (m_sourceRowsChanges != m_sourceChanges.Changes()) {
        forgetSourceRow();
        m_sourceRowsChanges = m_sourceChanges.Changes();
    }
    const auto kept = m_sourceRows.constFind(sourceRowKey(majSource, liveOnly));
    if (kept != m_sourceRows.constEnd() && (d4recNo(m_m->data) == kept.value().recNo ||
                                            checkMove(CodeBase::GoRecord(m_m->data, kept.value().recNo), m_m,
                                                      QStringLiteral("going to a record of")) == 0)) {
        const SourceRow& row = kept.value();
        copySourceValues(row, *this);
        qint32* numbers[13] = {&sType,  &CustType,  &Recorder,   &Media,    &Fidelity, &Indexed, &Status,
                               &SPerNo, &SubjectID, &CompilerID, &EditorID, &SPerNo2,  &IbidType};
        for (int i = 0; i < 13; ++i)
            *numbers[i] = row.numbers[i];
        m_footnote.clear();
        m_shortFootnote.clear();
        m_bibliography.clear();
        return true;
    }
    // A source found through a citation counts whatever its deleted mark
    // when walking, unless a live row shares its number.
    const bool found = liveOnly ? seekQualifying(m_m, kMjByNum, majSource, RecordFilter::Live)
                                : seekPreferringLive(m_m, majSource);
    if (!found)
        return false;
    ReadSourceRecord();
    rememberSourceRow(majSource, liveOnly);
    return true;
}

// --- The walk and the counts -------------------------------------------------

bool CArboCitationLoader::qualifiesCitation()
{
    if (!qualifies(m_s, RecordFilter::DataSet))
        return false;
    rType = readText(m_sType);
    return rType == m_recType;
}

void CArboCitationLoader::GoToTop(const QString& recType, qint32 recNum)
{
    if (recType != m_recType || m_recTypeStored.isEmpty()) {
        m_recTypeStored = Windows1252::encode(recType);
        m_recTypeStorable = Windows1252::decode(m_recTypeStored) == recType;
    }
    m_recType = recType;
    m_recNum = recNum;
    selectTag(m_s, kByRec);
    startKeyWalk(m_s, m_walk, recNum);
    selectTag(m_m, kMjByNum);
}

bool CArboCitationLoader::walkStep(bool withSource)
{
    for (; skipToQualifying(m_s, m_walk, RecordFilter::Live); advance(m_s, m_walk)) {
        if (!qualifiesCitation())
            continue;
        Excluded = readLogical(m_exclude);
        if (m_skipExcluded && Excluded)
            continue;
        ReadCitationRecord();
        if (!withSource) {
            MajNum = 0;
            advance(m_s, m_walk);
            return true;
        }
        if (loadCitedSource(MajSource, false)) {
            advance(m_s, m_walk);
            return true;
        }
    }
    return false;
}

bool CArboCitationLoader::recordTypeMatches() const
{
    // Compared as stored: no text is made for each row.
    if (!m_recTypeStorable)
        return readText(m_sType) == m_recType;
    const qsizetype width = qsizetype(m_sType->length());
    return width == m_recTypeStored.size() &&
           memcmp(f4ptr(m_sType), m_recTypeStored.constData(), size_t(width)) == 0;
}

bool CArboCitationLoader::loadCitedSourceNumbers(qint32 majSource)
{
    if (!m_sourceChanges.Attached()) {
        if (!loadCitedSource(majSource, false))
            return false;
    } else {
        if (m_sourceNumbersChanges != m_sourceChanges.Changes() ||
            m_sourceNumbers.size() >= kKeptSourceNumbers) {
            m_sourceNumbers.clear();
            m_sourceNumbersChanges = m_sourceChanges.Changes();
        }
        auto kept = m_sourceNumbers.constFind(majSource);
        if (kept == m_sourceNumbers.constEnd()) {
            SourceNumbers numbers;
            numbers.found = loadCitedSource(majSource, false);
            if (numbers.found) {
                numbers.MajNum = MajNum;
                numbers.Ref_ID = Ref_ID;
            }
            kept = m_sourceNumbers.insert(majSource, numbers);
        }
        if (!kept->found)
            return false;
        MajNum = kept->MajNum;
        Ref_ID = kept->Ref_ID;
    }
    return true;
}

bool CArboCitationLoader::readBrief()
{
    Excluded = readLogical(m_exclude);
    if (m_skipExcluded && Excluded)
        return false;
    RefRec = readLong(m_refRec);
    MajSource = readLong(m_majSource);
    sRecNo = m_recNo ? readLong(m_recNo) : qint32(d4recNo(m_s->data));
    return loadCitedSourceNumbers(MajSource);
}

bool CArboCitationLoader::GetNextCitationBrief()
{
    for (; skipToQualifying(m_s, m_walk, RecordFilter::DataSet); advance(m_s, m_walk)) {
        if (!recordTypeMatches())
            continue;
        if (readBrief()) {
            advance(m_s, m_walk);
            return true;
        }
    }
    return false;
}

bool CArboCitationLoader::VisitCitationsBrief(const QStringList& recTypes,
                                              const std::function<void(int)>& visit)
{
    TAG4* byRec = d4tag(m_s->data, "ByRec");
    if (!byRec || QByteArray(t4expr(byRec)).trimmed().compare("REFREC", Qt::CaseInsensitive) != 0 ||
        !QByteArray(t4filter(byRec)).trimmed().isEmpty())
        return false;
    // Compared as recordTypeMatches compares them.
    std::vector<QByteArray> stored;
    std::vector<bool> storable;
    for (const QString& type : recTypes) {
        stored.push_back(Windows1252::encode(type));
        storable.push_back(Windows1252::decode(stored.back()) == type);
    }
    const qsizetype width = qsizetype(m_sType->length());
    selectTag(m_m, kMjByNum);
    d4tagSelect(m_s->data, nullptr);
    Walk walk;
    for (startOrderWalk(m_s, walk); skipToQualifying(m_s, walk, RecordFilter::DataSet); advance(m_s, walk)) {
        int kind = -1;
        for (int i = 0; i < int(stored.size()) && kind < 0; ++i) {
            const bool matches =
                storable[size_t(i)]
                    ? width == stored[size_t(i)].size() &&
                          memcmp(f4ptr(m_sType), stored[size_t(i)].constData(), size_t(width)) == 0
                    : readText(m_sType) == recTypes.at(i);
            if (matches)
                kind = i;
        }
        if (kind < 0)
            continue;
        if (readBrief())
            visit(kind);
    }
    return true;
}

bool CArboCitationLoader::GetNextCitation()
{
    return walkStep(true);
}

bool CArboCitationLoader::GetNextCitationNoSource()
{
    return walkStep(false);
}

template <class Visit>
void CArboCitationLoader::visitCitations(const QString& recType, qint32 recNum, Visit visit)
{
    m_recType = recType;
    m_recNum = recNum;
    selectTag(m_s, kByRec);
    for (startKeyWalk(m_s, m_walk, recNum); !m_walk.atEnd(); advance(m_s, m_walk)) {
        if (qualifiesCitation())
            visit();
    }
}

qint32 CArboCitationLoader::CitationCount(const QString& recType, qint32 recNum)
{
    qint32 count = 0;
    visitCitations(recType, recNum, [&] { ++count; });
    return count;
}

CSetLong CArboCitationLoader::CitedSources(const QString& recType, qint32 recNum)
{
    CSetLong sources;
    visitCitations(recType, recNum, [&] { sources.AddUnique(readLong(m_majSource)); });
    return sources;
}

qint32 CArboCitationLoader::DeleteCitations(const QString& recType, qint32 recNum)
{
    qint32 count = 0;
    forgetSourceRow();
    visitCitations(recType, recNum, [&] {
        checkMove(d4delete(m_s->data), m_s, QStringLiteral("deleting a record of"));
        ++count;
    });
    return count;
}

QString CArboCitationLoader::BestSurety(const QString& recType, qint32 recNum)
{
    QString best(SuretyCode::kLength, QLatin1Char(' '));
    visitCitations(recType, recNum, [&] {
        for (int i = 0; i < SuretyCode::kLength; ++i) {
            const QChar c = (CodeBase::FieldString(m_sure[i]) + QLatin1Char(' ')).at(0);
            if (kSuretyRank.indexOf(c) > kSuretyRank.indexOf(best.at(i)))
                best[i] = c;
        }
    });
    return best;
}

CSetLongSequence CArboCitationLoader::GetCitationList(const QString& recType, qint32 recNum)
{
    CSetLongSequence list;
    visitCitations(recType, recNum, [&] {
        if (m_skipExcluded && readLogical(m_exclude))
            return;
        list.Add(qint32(d4recNo(m_s->data)), readLong(m_sequence));
    });
    if (m_sequence)
        list.SortBySequence();
    return list;
}

// --- Loads -------------------------------------------------------------------

bool CArboCitationLoader::LoadCitation(qint32 recNo)
{
    selectTag(m_m, kMjByNum);
    if (recNo < 1 || recNo > d4recCount(m_s->data))
        return false;
    if (checkMove(CodeBase::GoRecord(m_s->data, recNo), m_s, QStringLiteral("going to a record of")) != 0)
        return false;
    ReadCitationRecord();
    return loadCitedSource(MajSource, true);
}

bool CArboCitationLoader::loadSourceBy(const QString& tagName, qint32 key)
{
    if (!seekQualifying(m_m, tagName, key, RecordFilter::DataSet))
        return false;
    ClearCitationFields();
    ReadSourceRecord();
    return true;
}

bool CArboCitationLoader::LoadSource(qint32 majNum)
{
    return loadSourceBy(kMjByNum, majNum);
}

bool CArboCitationLoader::LoadSourceByRefID(qint32 refId)
{
    return m_refId ? loadSourceBy(kByRefId, refId) : LoadSource(refId);
}

void CArboCitationLoader::GetSourcePeople(qint32 ids[5]) const
{
    ids[0] = SPerNo;
    ids[1] = SubjectID;
    ids[2] = CompilerID;
    ids[3] = EditorID;
    ids[4] = SPerNo2;
}

QString CArboCitationLoader::SuretyString() const
{
    return SuretyCode::Build(SNSure, SSSure, SDSure, SPSure, SFSure);
}

// --- Parts -------------------------------------------------------------------

QString CArboCitationLoader::detailPiece(int k) const
{
    QStringList pieces(kDetailPieces);
    const int count = Module1::Strings().SplitEscaped(SubSource, pieces, kDetailDelimiter, kDetailPieces);
    return k < count ? pieces.at(k) : QString();
}

void CArboCitationLoader::setDetailPiece(int k, const QString& value)
{
    QStringList pieces(kDetailPieces);
    const int count = Module1::Strings().SplitEscaped(SubSource, pieces, kDetailDelimiter, kDetailPieces);
    pieces[k] = value;
    const int last = qMax(count, k + 1);
    SubSource = pieces.mid(0, last).join(kDetailDelimiter);
}

QString CArboCitationLoader::PartValue(qint32 index) const
{
    const QString* sureties[5] = {&SNSure, &SSSure, &SDSure, &SPSure, &SFSure};
    switch (index) {
    case 0:
        return SubSource;
    case 1:
        return CitMemo;
    case 2:
        return CitRef;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return *sureties[index - 3];
    case 8:
        return QString::number(Ref_ID);
    case 9:
        return Excluded ? QStringLiteral("Y") : QStringLiteral("N");
    case 10:
        return Abbrev;
    case 11:
        return Title;
    case 12: {
        QString combined;
        for (const QString* s : sureties)
            combined += s->isEmpty() ? QStringLiteral(".") : s->left(1);
        return combined;
    }
    case 13:
    case 14:
    case 15:
    case 16:
        return m_principals[index - 13];
    case 17: {
        if (SubSource.isEmpty())
            return QStringLiteral("0");
        QStringList pieces(kDetailPieces);
        return QString::number(
            Module1::Strings().SplitEscaped(SubSource, pieces, kDetailDelimiter, kDetailPieces));
    }
    default:
        if (index >= kFirstPiecePart && index < kFirstPiecePart + kDetailPieces)
            return detailPiece(index - kFirstPiecePart);
        return QString();
    }
}

void CArboCitationLoader::setPartValue(qint32 index, const QString& value)
{
    QString* sureties[5] = {&SNSure, &SSSure, &SDSure, &SPSure, &SFSure};
    switch (index) {
    case 0:
        SubSource = value;
        break;
    case 1:
        CitMemo = value;
        break;
    case 2:
        CitRef = value;
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        *sureties[index - 3] = firstCharacter(VbFormat::Trim(value));
        break;
    case 8:
        Ref_ID = VbFormat::CLng(value);
        break;
    case 9:
        Excluded = value == QLatin1String("Y");
        break;
    case 13:
    case 14:
    case 15:
    case 16:
        m_principals[index - 13] = value;
        break;
    default:
        if (index >= kFirstPiecePart && index < kFirstPiecePart + kDetailPieces)
            setDetailPiece(index - kFirstPiecePart, value);
        break;
    }
}

// --- Source types ------------------------------------------------------------

void CArboCitationLoader::OpenSourceTypes()
{
    m_a = openLoaderTable(QStringLiteral("A"));
    selectTag(m_a, kByType);
    m_aRuleSet = requiredField(m_a, QStringLiteral("RuleSet"));
    m_aName = requiredField(m_a, QStringLiteral("Name"));
    m_aSourType = requiredField(m_a, QStringLiteral("SourType"));
    m_aTransTo = requiredField(m_a, QStringLiteral("Trans_To"));
    const char* templates[6] = {"Foot", "Short", "Bib", "CustFoot", "CustShort", "CustBib"};
    for (int i = 0; i < 6; ++i)
        m_aTemplates[i] = requiredField(m_a, QString::fromLatin1(templates[i]));
    m_aPrimary = requiredField(m_a, QStringLiteral("Primary"));
    m_defaultType = GetDefaultSourceType();
}

bool CArboCitationLoader::typeRowMatches(qint32 ruleSet) const
{
    return qualifies(m_a, RecordFilter::DataSet) && readLong(m_aRuleSet) == ruleSet;
}

void CArboCitationLoader::ReadSourceTypeTemplates()
{
    for (int i = 0; i < 6; ++i)
        m_typeTemplates[i] = readMemoTrimmed(m_aTemplates[i]);
}

bool CArboCitationLoader::FindSourceType(qint32 typeNo, qint32 ruleSet, bool readTemplates)
{
    selectTag(m_a, kByType);
    Walk walk;
    for (startKeyWalk(m_a, walk, typeNo); !walk.atEnd(); advance(m_a, walk)) {
        if (typeRowMatches(ruleSet)) {
            if (readTemplates)
                ReadSourceTypeTemplates();
            return true;
        }
    }
    return false;
}

bool CArboCitationLoader::FindSourceTypeByName(const QString& name, qint32 ruleSet, bool readTemplates)
{
    selectTag(m_a, kByType);
    Walk walk;
    for (startOrderWalk(m_a, walk); !walk.atEnd(); advance(m_a, walk)) {
        if (typeRowMatches(ruleSet) && readTrimmed(m_aName).compare(name, Qt::CaseInsensitive) == 0) {
            if (readTemplates)
                ReadSourceTypeTemplates();
            return true;
        }
    }
    return false;
}

qint32 CArboCitationLoader::GetDefaultSourceType()
{
    selectTag(m_a, kByType);
    Walk walk;
    for (startOrderWalk(m_a, walk); !walk.atEnd(); advance(m_a, walk)) {
        if (typeRowMatches(3) && readLogical(m_aPrimary))
            return readLong(m_aSourType);
    }
    return -1;
}

bool CArboCitationLoader::findSourceTypeRow()
{
    switch (m_sourceCategory) {
    case 1:
        return FindSourceType(sType, 1, true);
    case 2:
        return FindSourceType(sType, 1, false) && FindSourceType(readLong(m_aTransTo), 2, true);
    case 3: {
        if (CustType != 0)
            return FindSourceType(CustType, 3, true);
        if (FindSourceType(sType, 1, false)) {
            const qint32 translated = readLong(m_aTransTo);
            const QString name = readTrimmed(m_aName);
            if (FindSourceTypeByName(name, 3, true))
                return true;
            if (FindSourceType(translated, 2, false) && FindSourceTypeByName(readTrimmed(m_aName), 3, true))
                return true;
        }
        return FindSourceType(m_defaultType, 3, true);
    }
    default:
        return false;
    }
}

bool CArboCitationLoader::GetSourceType()
{
    try {
        if (!m_a)
            OpenSourceTypes();
        const bool found = findSourceTypeRow();
        if (!found) {
            for (QString& text : m_typeTemplates)
                text.clear();
            if (m_showMissingSourceType) {
                const QString message = QStringLiteral("Source Type Not Found (Source Category=") +
                                        QString::number(m_sourceCategory) + QStringLiteral(", SType=") +
                                        QString::number(sType) + QStringLiteral(", CustType=") +
                                        QString::number(CustType) + QStringLiteral(")");
                for (int i = 3; i < 6; ++i)
                    m_typeTemplates[i] = message;
            }
        }
        return found;
    } catch (const ArbouError& error) {
        throw ArbouError(error.number(),
                         Utility::ErrorSource(QStringLiteral("CArboCitationLoader"),
                                              QStringLiteral("GetSourceType"), error.source()),
                         error.description() + QStringLiteral(" getting source type for #") +
                             QString::number(Ref_ID) + QStringLiteral(", Source Category=") +
                             QString::number(m_sourceCategory) + QStringLiteral(", SType=") +
                             QString::number(sType) + QStringLiteral(", CustType=") +
                             QString::number(CustType));
    }
}

QString CArboCitationLoader::chooseTemplate(QString& cache, const QString& own, int custom, int standard)
{
    if (cache.isEmpty()) {
        if (!own.isEmpty()) {
            cache = own;
        } else {
            GetSourceType();
            cache = !m_typeTemplates[custom].isEmpty() ? m_typeTemplates[custom] : m_typeTemplates[standard];
        }
    }
    return cache;
}

QString CArboCitationLoader::FootnoteTemplate()
{
    return chooseTemplate(m_footnote, FForm, 3, 0);
}

QString CArboCitationLoader::ShortFootnoteTemplate()
{
    return chooseTemplate(m_shortFootnote, SForm, 4, 1);
}

QString CArboCitationLoader::BibliographyTemplate()
{
    return chooseTemplate(m_bibliography, BForm, 5, 2);
}

QString CArboCitationLoader::Template(qint16 which)
{
    switch (which) {
    case 0:
        return FootnoteTemplate();
    case 1:
        return ShortFootnoteTemplate();
    case 2:
        return BibliographyTemplate();
    default:
        return QString();
    }
}

// --- Elements ----------------------------------------------------------------

int CArboCitationLoader::checkGroup(qint32 group)
{
    if (group < 1 || group > CArboSourceElements::kGroupCount)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return group - 1;
}

QString CArboCitationLoader::ElementValue(qint32 group) const
{
    return m_elementValues.at(checkGroup(group));
}

QString CArboCitationLoader::ElementName(qint32 group) const
{
    return m_elementNames.at(checkGroup(group));
}

void CArboCitationLoader::LoadTemplateElements()
{
    for (QString& name : m_elementNames)
        name.clear();
    const QString templates = FootnoteTemplate() + ShortFootnoteTemplate() + BibliographyTemplate();
    const QString names = Module1::Strings().CollectBracketNames(templates, QStringLiteral("\r\n"));
    for (const QString& name : names.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QString token = QLatin1Char('[') + name + QLatin1Char(']');
        const qint32 group = m_elements.ElementGroup(token);
        if (group >= 1 && group <= CArboSourceElements::kGroupCount && m_elementNames[group - 1].isEmpty())
            m_elementNames[group - 1] = token;
    }
}

void CArboCitationLoader::LoadElementValues(CArboRepositoryLoader& repositories, CArboNameLoader& names,
                                            CArboPlaceLoader& places)
{
    LoadElementValues(
        repositories,
        [&names](qint32 personNumber, QString& formatted) {
            if (!names.LoadPrimaryName(personNumber))
                return false;
            formatted = names.FormatName(0);
            return true;
        },
        [&places](qint32 placeNumber, QString& formatted) {
            if (!places.LoadPlace(placeNumber))
                return false;
            formatted = places.FormatPlace();
            return true;
        });
}

void CArboCitationLoader::LoadElementValues(CArboRepositoryLoader& repositories,
                                            const PersonNameLookup& names, const PlaceLookup& places)
{
    QStringList pieces(CArboSourceElements::kGroupCount);
    // The first piece is the value of group 1, and so on.
    const int count =
        Module1::Strings().Split(Info, pieces, QStringLiteral("$!&"), CArboSourceElements::kGroupCount);
    for (int g = 0; g < CArboSourceElements::kGroupCount; ++g)
        m_elementValues[g] = g < count ? pieces.at(g) : QString();

    const qint32 source = MajSource > 0 ? MajSource : MajNum;
    if (repositories.LoadPrimaryRepository(source)) {
        if (repositories.RPerNo != 0) {
            QString formatted;
            if (names && names(repositories.RPerNo, formatted))
                m_elementValues[22 - 1] = formatted;
        } else {
            m_elementValues[22 - 1] = repositories.Name;
        }
        m_elementValues[23 - 1] = repositories.Reference;
        if (repositories.Address != 0) {
            QString formatted;
            if (places && places(repositories.Address, formatted))
                m_elementValues[23 - 1] = formatted;
        }
        m_elementValues[32 - 1] = repositories.RNote;
    }
    m_elementValues[1 - 1] = Title;
    m_elementValues[28 - 1] = Text;
    m_elementValues[29 - 1] = SubSource;
    m_elementValues[30 - 1] = CitRef;
    m_elementValues[31 - 1] = CitMemo;
}

QString CArboCitationLoader::ExpandTemplate(const QString& templateText) const
{
    const QString expanded = m_elements.ExpandTemplate(templateText, m_elementValues, m_placeholders);
    return RemoveCodes ? Arbo_Utilities::StripCodes(expanded) : expanded;
}
