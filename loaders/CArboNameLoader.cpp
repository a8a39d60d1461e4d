/*
 * Reads name rows from the N table into public fields and a list of name parts, formats those
 * parts for display and sorting, and writes names back. OpenTable must run first: it binds the
 * fields and settles which of two structures applies. Above version 4 the parts are NPV rows that
 * point into the ND dictionary; otherwise they are cut out of one packed text, and m_packedName
 * being set selects that path. Loading fills m_parts, which the formatting methods read, and
 * writing derives the stored sort and display texts from the same list. The GoToTop methods start
 * a walk kept in m_walk, which the GetNext methods then carry on.
 */
#include "loaders/CArboNameLoader.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "loaders/SuretyCode.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/Arbo_Utilities.h"
#include "projectdb/CArboDB.h"
#include "values/CArboDate.h"
#include "values/CArboStyleFormatter.h"

namespace
{

const QString kClassName = QStringLiteral("CArboNameLoader");
const QString kByRecNo = QStringLiteral("ByRecNo");
const QString kByNPer = QStringLiteral("ByNPer");
// Separator of packed names: PackedName puts it after each part, UnpackName cuts at it.
const QString kPacked = QStringLiteral("$!&");

// The dictionary's value index covers the first 100 characters.
// A style's display list names at most this many part types.
constexpr int kMaxDisplayEntries = 24;
// setRefer cuts longer values to this many characters, so an overlong reference is shortened
// rather than refused.
constexpr qint32 kReferWidth = 30;

// Sub-styles of the formatter.
constexpr qint32 kSurnameSort = 1;
constexpr qint32 kSurnameDisplay = 2;
constexpr qint32 kGivenSort = 3;

// Parts the loader treats on their own.
constexpr int kGivenPart = 2;
// These are zero-based places in m_parts. The Type stored in a part row is one higher, so the
// surname at place 4 is written as type 5.
constexpr int kSurnamePart = 4;

// Also serves as the list of wraps when a name is formatted without them.
QStringList emptyParts()
{
    return QStringList(CArboNameLoader::kPartCount);
}

} // namespace

CArboNameLoader::CArboNameLoader(std::shared_ptr<CArboStyleFormatter> formatter)
    : m_formatter(std::move(formatter)), m_parts(emptyParts())
{
    // Without a formatter from the caller the current factory's is used, which other objects may
    // share; a private one is made when there is no factory.
    if (!m_formatter) {
        const auto factory = CFactory::Current();
        m_formatter = factory ? factory->StyleFormatter() : std::make_shared<CArboStyleFormatter>();
    }
    NDate = CArboDate::EmptyDate;
    SrtDate = CArboDate::EmptyDate;
}

CArboNameLoader::~CArboNameLoader() = default;

void CArboNameLoader::OpenTable(CArboDB& db, bool forUpdate)
{
    beginOpen(db);
    // A walk begun on a table opened earlier has no meaning for the table opened now.
    m_walk = Walk{};
    m_n = openLoaderTable(QStringLiteral("N"));
    m_nPer = requiredField(m_n, QStringLiteral("NPer"));
    m_alType = requiredField(m_n, QStringLiteral("AlType"));
    m_isPicked = requiredField(m_n, QStringLiteral("IsPicked"));
    m_primary = requiredField(m_n, QStringLiteral("Primary"));
    m_nSure = requiredField(m_n, QStringLiteral("NSure"));
    m_fSure = requiredField(m_n, QStringLiteral("FSure"));
    m_dSure = requiredField(m_n, QStringLiteral("DSure"));
    m_infS = requiredField(m_n, QStringLiteral("InfS"));
    m_infG = requiredField(m_n, QStringLiteral("InfG"));
    m_nNote = requiredField(m_n, QStringLiteral("NNote"));
    m_recNo = requiredField(m_n, QStringLiteral("RecNo"));
    m_sentence = requiredField(m_n, QStringLiteral("Sentence"));
    m_nDate = requiredField(m_n, QStringLiteral("NDate"));
    m_srtDate = requiredField(m_n, QStringLiteral("SrtDate"));

    m_e = openLoaderTable(QStringLiteral("E"));
    m_ePer = requiredField(m_e, QStringLiteral("EPer"));
    m_eGNum = requiredField(m_e, QStringLiteral("GNum"));
    m_eRole = requiredField(m_e, QStringLiteral("Role"));

    // What is bound in this branch later serves as a test of the structure: m_npv allows writing,
    // and m_eNameRec tells LoadNameForEvent that an event row can name the name it uses.
    if (db.VersionMajor > 4) {
        m_eNameRec = requiredField(m_e, QStringLiteral("NameRec"));
        m_n->dsid = requiredField(m_n, QStringLiteral("DSID"));
        m_e->dsid = requiredField(m_e, QStringLiteral("DSID"));
        m_styleId = requiredField(m_n, QStringLiteral("StyleID"));
        m_surId = requiredField(m_n, QStringLiteral("SurID"));
        m_givId = requiredField(m_n, QStringLiteral("GivID"));
        m_srNameSort = requiredField(m_n, QStringLiteral("SrNameSort"));
        m_gvNameSort = requiredField(m_n, QStringLiteral("GvNameSort"));
        m_srNameDisp = requiredField(m_n, QStringLiteral("SrNameDisp"));
        // Null sends ReadNameRecord, ReadNameText and GetPackedNames to the part rows instead of a
        // packed text.
        m_packedName = nullptr;

        m_npv = openLoaderTable(QStringLiteral("NPV"));
        m_pvRecNo = requiredField(m_npv, QStringLiteral("RecNo"));
        m_npv->dsid = requiredField(m_npv, QStringLiteral("DSID"));
        m_pvUid = requiredField(m_npv, QStringLiteral("UID"));
        m_pvType = requiredField(m_npv, QStringLiteral("Type"));
        m_pvId = requiredField(m_npv, QStringLiteral("ID"));

        m_nd = openLoaderTable(QStringLiteral("ND"));
        m_dUid = requiredField(m_nd, QStringLiteral("UID"));
        m_dValue = requiredField(m_nd, QStringLiteral("Value"));
        m_dSdx = requiredField(m_nd, QStringLiteral("Sdx"));
        m_dictionary = Dictionary{m_nd, m_dUid, m_dValue, {}, 0};
        m_ndChanges.Attach(m_nd->data);
        m_dictionaryIds.clear();
        // Dictionary answers kept in m_dictionaryIds hold for one state of the ND table; the
        // change count noted here is what FindDictionaryValue compares later.
        m_dictionaryIdsChanges = m_ndChanges.Changes();

        if (forUpdate) {
            // N is opened a second time, so UpdateName can place its own cursor without moving
            // m_n.
            m_nu = openLoaderTable(QStringLiteral("N"));
            m_nu->dsid = requiredField(m_nu, QStringLiteral("DSID"));
            m_uAlType = requiredField(m_nu, QStringLiteral("AlType"));
            m_uSurId = requiredField(m_nu, QStringLiteral("SurID"));
            m_uGivId = requiredField(m_nu, QStringLiteral("GivID"));
            m_uSrNameSort = requiredField(m_nu, QStringLiteral("SrNameSort"));
            m_uGvNameSort = requiredField(m_nu, QStringLiteral("GvNameSort"));
            m_uSrNameDisp = requiredField(m_nu, QStringLiteral("SrNameDisp"));
            m_uStyleId = requiredField(m_nu, QStringLiteral("StyleID"));
            // The optional fields are null when the table does not have them, and UpdateNameRecord
            // tests for that before it assigns.
            m_uSndxSurn = optionalField(m_nu, QStringLiteral("SndxSurn"));
            m_uSndxGvn = optionalField(m_nu, QStringLiteral("SndxGvn"));
            m_uPBirth = optionalField(m_nu, QStringLiteral("PBirth"));
            m_uPDeath = optionalField(m_nu, QStringLiteral("PDeath"));
            m_uRefer = optionalField(m_nu, QStringLiteral("Refer"));
            m_uPRefId = optionalField(m_nu, QStringLiteral("PRef_ID"));
            m_uLastEdit = optionalField(m_nu, QStringLiteral("Last_Edit"));
        }
    } else {
        // Asked for as optional so that its absence can be reported as a version mismatch.
        m_packedName = optionalField(m_n, QStringLiteral("Name"));
        if (!m_packedName)
            throw ArbouError(-1, Utility::ErrorSource(kClassName, QStringLiteral("OpenTable")),
                             QStringLiteral("Version mismatch, N.Name not found."));
        // Older projects have no data sets.
        m_n->dsid = nullptr;
        m_e->dsid = nullptr;
    }

    // For projects up to version 4 the first test fails, so both capitals switches are off without
    // the settings being read. Above that an absent setting counts as No, and the case of the
    // stored word does not matter.
    auto yes = [&](const QString& key) {
        return db.VersionMajor > 4 &&
               db.GetProjectSettingString(QStringLiteral("Advanced"), key, QStringLiteral("No")).toUpper() ==
                   QLatin1String("YES");
    };
    m_givenCaps = yes(QStringLiteral("GivenCaps"));
    m_surnameCaps = yes(QStringLiteral("SurnameCaps"));
}

// Loading methods call this before they search, so a failed search leaves empty fields rather than
// those of the previous name. With keepParts the part texts survive while the other fields are
// reset.
void CArboNameLoader::ClearName(bool keepParts)
{
    NPer = 0;
    ALType = 0;
    RecNo = 0;
    Primary = false;
    InfS = false;
    InfG = false;
    NSure.clear();
    FSure.clear();
    DSure.clear();
    NNote.clear();
    Sentence.clear();
    SrNameSort.clear();
    GvNameSort.clear();
    SrNameDisp.clear();
    Role.clear();
    NDate = CArboDate::EmptyDate;
    SrtDate = CArboDate::EmptyDate;
    // The same style the packed-name readers set, as a packed row carries no StyleID.
    StyleID = 2;
    SurID = 0;
    GivID = 0;
    // The copied person fields belong to the name being written: a name
    // loaded or begun next never carries another person's into its row.
    PBirth.clear();
    PDeath.clear();
    PRef_ID = 0;
    m_sRefer.clear();
    Last_Edit.clear();
    if (!keepParts)
        clearParts();
}

void CArboNameLoader::clearParts()
{
    // The texts are emptied in place and the list keeps its kPartCount entries, which the other
    // methods index without checking its length.
    for (QString& part : m_parts)
        part.clear();
}

// --- Reading ------------------------------------------------------------------------

void CArboNameLoader::ReadNameRecord(bool loadParts)
{
    // Reads the row m_n stands on. The caller has found that row and called ClearName, so fields
    // not read here, such as SurID for a packed name, hold their cleared values.
    NPer = readLong(m_nPer);
    ALType = readLong(m_alType);
    RecNo = readLong(m_recNo);
    Primary = readLogical(m_primary);
    InfS = readLogical(m_infS);
    InfG = readLogical(m_infG);
    NSure = readText(m_nSure);
    FSure = readText(m_fSure);
    DSure = readText(m_dSure);
    QString note = readMemo(m_nNote);
    NNote = Arbo_Utilities::ApplyExclusions(note);
    Sentence = readMemo(m_sentence);
    NDate = readDate(m_nDate);
    SrtDate = readDate(m_srtDate);
    if (m_packedName) {
        StyleID = 2;
        if (loadParts)
            UnpackName(readText(m_packedName));
        return;
    }
    StyleID = readLong(m_styleId);
    SurID = readLong(m_surId);
    GivID = readLong(m_givId);
    // LoadNameParts finds the part rows by the RecNo member, so RecNo has to be read before this
    // call.
    if (loadParts)
        LoadNameParts();
    // The stored sort and display texts are read just on request; otherwise they stay empty even
    // when the row has them.
    if (m_loadSortFields) {
        SrNameSort = readText(m_srNameSort);
        GvNameSort = readText(m_gvNameSort);
        SrNameDisp = readText(m_srNameDisp);
    }
}

// A shorter reading for callers who need the name's text: sureties, notes, dates and the sentence
// stay as ClearName left them.
void CArboNameLoader::ReadNameText()
{
    NPer = readLong(m_nPer);
    RecNo = readLong(m_recNo);
    Primary = readLogical(m_primary);
    if (m_packedName) {
        StyleID = 2;
        UnpackName(readText(m_packedName));
        return;
    }
    StyleID = readLong(m_styleId);
    SurID = readLong(m_surId);
    GivID = readLong(m_givId);
    LoadNameParts();
}

namespace
{
// At most this many dictionary texts, and as many answers of dictionary
// lookups, are kept at once.
constexpr qsizetype kKeptPartTexts = 200000;
constexpr qsizetype kKeptDictionaryIds = 200000;
} // namespace

// Collects the part rows of the name in RecNo and turns each UID into its text through the
// dictionary. Texts are kept by UID between calls, as many names use the same ones.
void CArboNameLoader::LoadNameParts()
{
    clearParts();
    const bool keepTexts = m_ndChanges.Attached();
    // Kept texts are dropped together when the dictionary has changed or the limit is reached. The
    // size is tested once a name, so the store can exceed the limit by the parts of one name.
    // Without change tracking nothing is kept, since there would be no sign that a text is out of
    // date.
    if (!keepTexts || m_partTextsChanges != m_ndChanges.Changes() || m_partTexts.size() >= kKeptPartTexts) {
        m_partTexts.clear();
        m_partTextsChanges = m_ndChanges.Changes();
    }
    // The dictionary is searched by UID inside the walk over the part rows, so both tags are
    // chosen before the walk starts.
    selectTag(m_nd, QStringLiteral("UID"));
    selectTag(m_npv, QStringLiteral("RecNo"));
    Walk rows;
    for (startKeyWalk(m_npv, rows, RecNo); !rows.atEnd(); advance(m_npv, rows)) {
        if (!qualifies(m_npv, RecordFilter::Live))
            continue;
        const qint32 uid = readLong(m_pvUid);
        const qint32 type = readLong(m_pvType);
        // Type counts from 1 and is used as an index below, so a value outside 1 to kPartCount
        // would reach past m_parts. If two rows carry the same type, the one read last wins.
        if (type < 1 || type > kPartCount)
            continue;
        QString value;
        const auto kept = keepTexts ? m_partTexts.constFind(uid) : m_partTexts.constEnd();
        if (kept != m_partTexts.constEnd()) {
            value = kept.value();
        } else {
            // The dictionary row counts even when it is marked deleted,
            // unless a live row shares its number.
            if (!seekPreferringLive(m_nd, uid))
                continue;
            value = readMemo(m_dValue);
            if (keepTexts)
                m_partTexts.insert(uid, value);
        }
        // The store holds the text as it was read. Exclusions and entity decoding are applied on
        // each use, so switching m_decodeEntities takes effect for kept texts too.
        value = Arbo_Utilities::ApplyExclusions(value);
        if (m_decodeEntities)
            value = Module1::Strings().DecodeNumericEntities(value);
        m_parts[type - 1] = value;
    }
}

// Takes four pieces in the order surname, title, given, suffix. "Smith$!&Dr$!&John$!&Jr$!&" fills
// places 4, 0, 2 and 5. A piece counts only if a separator follows it: in "Smith$!&Dr$!&John" the
// last piece is dropped.
void CArboNameLoader::UnpackName(const QString& packed)
{
    clearParts();
    static const int targets[] = {kSurnamePart, 0, kGivenPart, 5};
    qsizetype start = 0;
    for (const int target : targets) {
        const qsizetype pos = packed.indexOf(kPacked, start);
        // Two separators in a row give pos equal to start: the part stays empty and the search
        // goes on with the next piece.
        if (pos > start) {
            QString value = packed.mid(start, pos - start);
            m_parts[target] = Arbo_Utilities::ApplyExclusions(value);
        }
        if (pos < 0)
            break;
        start = pos + kPacked.size();
    }
    // A packed name has no sort parts of its own, so the surname and given name stand in for
    // SortSurname and SortGiven.
    m_parts[7] = m_parts[kSurnamePart];
    m_parts[8] = m_parts[kGivenPart];
}

// Returns false with the fields cleared when no row qualifies.
bool CArboNameLoader::LoadName(qint32 recNo)
{
    ClearName(false);
    if (!seekQualifying(m_n, kByRecNo, recNo, RecordFilter::DataSet))
        return false;
    ReadNameRecord(true);
    return true;
}

// Takes the first live row of the person that is marked primary. A person whose names are all
// unmarked gives false; no other name is put in its place.
bool CArboNameLoader::LoadPrimaryName(qint32 perNo)
{
    ClearName(false);
    selectTag(m_n, kByNPer);
    Walk rows;
    for (startKeyWalk(m_n, rows, perNo); !rows.atEnd(); advance(m_n, rows)) {
        if (qualifies(m_n, RecordFilter::Live) && readLogical(m_primary)) {
            ReadNameRecord(true);
            return true;
        }
    }
    return false;
}

// Chooses the row just as LoadPrimaryName does but reads it with ReadNameText, leaving out the
// memos and dates.
bool CArboNameLoader::LoadPrimaryNameText(qint32 perNo)
{
    ClearName(false);
    selectTag(m_n, kByNPer);
    Walk rows;
    for (startKeyWalk(m_n, rows, perNo); !rows.atEnd(); advance(m_n, rows)) {
        if (qualifies(m_n, RecordFilter::Live) && readLogical(m_primary)) {
            ReadNameText();
            return true;
        }
    }
    return false;
}

// Finds the name a person uses in the event row gNum, and the role there. With a NameRec field the
// row names the name itself; in older projects the result is the primary name and the event row
// supplies just the role.
bool CArboNameLoader::LoadNameForEvent(qint32 perNo, qint32 gNum)
{
    ClearName(false);
    QString role;
    bool found = false;
    if (m_eNameRec) {
        qint32 nameRec = 0;
        selectTag(m_e, QStringLiteral("EvPerson"));
        // The EvPerson key is two numbers of ten places, person first: person 12 and gNum 345 give
        // "12" and "345", each right-justified, twenty places together. The bytes stay in a
        // variable because the seek loop uses the pointer again.
        const QByteArray key = Windows1252::encode(FileFunctions::RightJustify(QString::number(perNo), 10) +
                                                   FileFunctions::RightJustify(QString::number(gNum), 10));
        for (int rc = checkMove(d4seek(m_e->data, key.constData()), m_e, QStringLiteral("seeking")); rc == 0;
             rc = checkMove(d4seekNext(m_e->data, key.constData()), m_e, QStringLiteral("moving on in"))) {
            if (qualifies(m_e, RecordFilter::DataSet)) {
                role = readTrimmed(m_eRole);
                nameRec = readLong(m_eNameRec);
                break;
            }
        }
        // Zero means that no event row was found or that it names no name, and the primary name is
        // used. A NameRec that is set but leads to no row gives false, without falling back.
        found = nameRec != 0 ? LoadName(nameRec) : LoadPrimaryName(perNo);
    } else {
        found = LoadPrimaryName(perNo);
        selectTag(m_e, QStringLiteral("BYGNUM"));
        Walk rows;
        for (startKeyWalk(m_e, rows, gNum); !rows.atEnd(); advance(m_e, rows)) {
            if (qualifies(m_e, RecordFilter::Live) && readLong(m_ePer) == perNo) {
                role = readTrimmed(m_eRole);
                break;
            }
        }
    }
    // Set last, because the loading calls above clear Role along with the other fields. It can be
    // filled even when no name was found.
    Role = role;
    return found;
}

// Starts the keyed walk that the GetNextPersonName methods continue; GetNextName refuses it.
void CArboNameLoader::GoToTopByPerson(qint32 perNo)
{
    selectTag(m_n, kByNPer);
    startKeyWalk(m_n, m_walk, perNo);
}

// Starts a walk over the whole table in person order, to be continued with GetNextName; the
// GetNextPersonName methods return false on it.
void CArboNameLoader::GoToTopAll()
{
    selectTag(m_n, kByNPer);
    startOrderWalk(m_n, m_walk);
}

bool CArboNameLoader::nextPersonName(bool loadParts)
{
    // The fields are cleared before the search, so they are empty once the walk has ended.
    ClearName(false);
    if (!skipToQualifying(m_n, m_walk, RecordFilter::DataSet))
        return false;
    ReadNameRecord(loadParts);
    // The cursor moves on before the method returns. On return the fields describe the name, while
    // the table already stands past its row.
    advance(m_n, m_walk);
    return true;
}

bool CArboNameLoader::GetNextPersonName()
{
    // On a walk of the other kind this returns false at once and leaves the fields as they were;
    // GetNextPersonNameBrief clears them first.
    return m_walk.keyed && nextPersonName(true);
}

bool CArboNameLoader::GetNextPersonNameNoParts()
{
    return m_walk.keyed && nextPersonName(false);
}

bool CArboNameLoader::GetNextPersonNameBrief()
{
    ClearName(false);
    if (!m_walk.keyed || !skipToQualifying(m_n, m_walk, RecordFilter::DataSet))
        return false;
    // Just enough to recognise the name: StyleID keeps its default and the parts stay empty.
    NPer = readLong(m_nPer);
    RecNo = readLong(m_recNo);
    Primary = readLogical(m_primary);
    advance(m_n, m_walk);
    return true;
}

bool CArboNameLoader::GetNextName()
{
    return !m_walk.keyed && nextPersonName(true);
}

qint32 CArboNameLoader::RecordCount() const
{
    // Counts the physical rows, including those marked deleted and those of other data sets, so it
    // is an upper bound on the names a walk returns.
    return qint32(d4recCount(m_n->data));
}

// Puts up to maxCount packed names of a person into the list and returns their number. The list is
// grown but not shortened, so entries from the returned number onwards are not part of the result.
qint16 CArboNameLoader::GetPackedNames(qint32 perNo, QStringList& names, qint16 maxCount)
{
    if (names.size() < maxCount)
        names.resize(maxCount);
    qint16 taken = 0;
    selectTag(m_n, kByNPer);
    Walk rows;
    for (startKeyWalk(m_n, rows, perNo); !rows.atEnd() && taken < maxCount; advance(m_n, rows)) {
        if (!qualifies(m_n, RecordFilter::Live))
            continue;
        if (m_packedName) {
            UnpackName(readText(m_packedName));
        } else {
            // LoadNameParts works from the RecNo member, which is borrowed here for the current
            // row.
            RecNo = readLong(m_recNo);
            LoadNameParts();
        }
        const QString text = PackedName();
        if (readLogical(m_primary) && taken > 0) {
            // The primary name takes the first place and the name there moves to the end: with A
            // and B taken, a primary P gives P, B, A.
            names[taken] = names[0];
            names[0] = text;
        } else {
            names[taken] = text;
        }
        ++taken;
    }
    // The members served as working storage, so a name loaded before this call is gone afterwards.
    ClearName(false);
    return taken;
}

// --- Parts ------------------------------------------------------------------------------

QString CArboNameLoader::PartValue(qint32 index) const
{
    // Returns the stored text, without the shortening that Given applies. Unknown indexes give an
    // empty text.
    if (index >= 0 && index < kPartCount)
        return m_parts[index];
    if (index == kPrimaryGivenIndex)
        return PrimaryGiven;
    if (index == kPrimarySurnameIndex)
        return PrimarySurname;
    return QString();
}

void CArboNameLoader::setPartValue(qint32 index, const QString& value)
{
    // An index outside the list is ignored. The value is taken untrimmed, unlike in setTitle and
    // its fellows; SaveNameParts trims it before storing.
    if (index >= 0 && index < kPartCount)
        m_parts[index] = value;
}

void CArboNameLoader::CopyNameParts(QStringList& parts) const
{
    // A longer list keeps its length, and entries past kPartCount are left untouched.
    if (parts.size() < kPartCount)
        parts.resize(kPartCount);
    for (int i = 0; i < kPartCount; ++i)
        parts[i] = m_parts[i];
}

QString CArboNameLoader::PartName(qint32 index)
{
    // The order is that of m_parts: places 2 and 4 match kGivenPart and kSurnamePart, and 7 and 8
    // are the sort parts UnpackName fills.
    static const char* names[] = {"Title",  "Prefix",    "Given",       "PreSurname", "Surname",
                                  "Suffix", "OtherName", "SortSurname", "SortGiven"};
    return index >= 0 && index < kPartCount ? QString::fromLatin1(names[index]) : QString();
}

void CArboNameLoader::setTitle(const QString& value)
{
    m_parts[0] = VbFormat::Trim(value);
}

void CArboNameLoader::setPrefix(const QString& value)
{
    m_parts[1] = VbFormat::Trim(value);
}

QString CArboNameLoader::Given() const
{
    // The shortening is done on reading; m_parts keeps the full given name, so writing the name
    // does not store initials as its given part.
    return MiddleInitialsOnly ? MiddleInitials(m_parts[kGivenPart]) : m_parts[kGivenPart];
}

void CArboNameLoader::setGiven(const QString& value)
{
    m_parts[kGivenPart] = VbFormat::Trim(value);
}

void CArboNameLoader::setPreSurname(const QString& value)
{
    m_parts[3] = VbFormat::Trim(value);
}

QString CArboNameLoader::FirstGiven() const
{
    const QString& given = m_parts[kGivenPart];
    // The search starts at the second character, so a leading blank does not produce an empty
    // result. "John Paul" gives "John".
    const qsizetype blank = given.indexOf(QLatin1Char(' '), 1);
    return blank < 0 ? given : given.left(blank);
}

QString CArboNameLoader::PackedName() const
{
    // Writes the parts in m_parts order with a separator after the last one too. This is not the
    // four-piece layout UnpackName reads, so the two do not undo each other.
    QString packed;
    for (const QString& part : m_parts)
        packed += part + kPacked;
    return packed;
}

QString CArboNameLoader::NamePartsList() const
{
    return m_parts.join(QLatin1Char(','));
}

QString CArboNameLoader::MiddleInitials(const QString& text)
{
    // A given name with brackets or quotes is returned whole, as cutting it to initials would tear
    // the enclosed text apart. An apostrophe inside a name has the same effect.
    for (const QChar c : {QLatin1Char('('), QLatin1Char('['), QLatin1Char('"'), QLatin1Char('\'')})
        if (text.contains(c))
            return text;
    const qsizetype firstBlank = text.indexOf(QLatin1Char(' '));
    if (firstBlank < 0)
        return VbFormat::Trim(text);
    // The first word is kept with its blank, then each character that follows a blank becomes an
    // initial: "John Paul George" gives "John ", "P. " and "G. ", trimmed to "John P. G.".
    QString result = text.left(firstBlank + 1);
    for (qsizetype i = firstBlank + 1; i < text.size(); ++i)
        if (text.at(i - 1) == QLatin1Char(' '))
            result += text.at(i) + QStringLiteral(". ");
    return VbFormat::Trim(result);
}

// --- Formatting ----------------------------------------------------------------------------

QString CArboNameLoader::formatNameWith(QStringList& parts, const QStringList& wraps, qint32 subStyle,
                                        bool sort)
{
    // The list is handed over as changeable, so the callers pass a copy and m_parts stays as
    // loaded.
    const QString result = sort ? m_formatter->FormatNameSort(parts, wraps, StyleID, subStyle)
                                : m_formatter->FormatName(parts, wraps, StyleID, subStyle);
    // Fetched right after formatting, because a shared formatter holds this value for whichever
    // name it formatted last.
    m_lastSurnamePart = m_formatter->LastSurnamePart();
    return result;
}

QString CArboNameLoader::FormatName(qint32 subStyle)
{
    return FormatNameWraps(emptyParts(), subStyle);
}

QString CArboNameLoader::FormatNameWraps(const QStringList& wraps, qint32 subStyle)
{
    QStringList parts = m_parts;
    if (MiddleInitialsOnly)
        parts[kGivenPart] = MiddleInitials(parts[kGivenPart]);
    return formatNameWith(parts, wraps, subStyle, false);
}

QString CArboNameLoader::FormatNameSort(qint32 subStyle)
{
    // The full given name is used even with MiddleInitialsOnly, so sort texts do not depend on
    // that switch.
    QStringList parts = m_parts;
    return formatNameWith(parts, emptyParts(), subStyle, true);
}

QString CArboNameLoader::formatOmitInf(const QStringList& wraps, qint32 subStyle)
{
    QStringList parts = m_parts;
    // InfG drops the given name and InfS the surname for this one result. Given() already applies
    // the middle initials, so they are not handled separately here.
    parts[kGivenPart] = InfG ? QString() : Given();
    if (InfS)
        parts[kSurnamePart].clear();
    return formatNameWith(parts, wraps, subStyle, false);
}

QString CArboNameLoader::FormatNameOmitInf(qint32 subStyle)
{
    return formatOmitInf(emptyParts(), subStyle);
}

QString CArboNameLoader::FormatNameOmitInfWraps(const QStringList& wraps, qint32 subStyle)
{
    return formatOmitInf(wraps, subStyle);
}

QString CArboNameLoader::SortKey(qint32 length)
{
    // A negative length counts as 0. The closing character 1 sorts before printable ones, so when
    // more text is appended "LEE" still comes before "LEES".
    return Module1::Strings().UpperCase(FormatName(kSurnameSort)).left(qMax(length, 0)) + QChar(1);
}

// --- Sureties and settings --------------------------------------------------------------------

QString CArboNameLoader::SuretyString() const
{
    // The name, date and F sureties go in the first, third and fifth places, which SetSurety reads
    // back at 0, 2 and 4.
    return SuretyCode::Build(NSure, QString(), DSure, QString(), FSure);
}

void CArboNameLoader::SetSurety(qint32 recNo, const QString& code)
{
    const QString source = Utility::ErrorSource(kClassName, QStringLiteral("SetSurety"));
    // The code is checked ahead of ClearName and the search, and before its characters at 0, 2 and
    // 4 are taken.
    SuretyCode::RequireWritable(code, source, {0, 2, 4});
    // The loaded name is given up here. If no row is found the method returns without an error,
    // and the fields stay cleared.
    ClearName(false);
    if (!seekQualifying(m_n, kByRecNo, recNo, RecordFilter::DataSetOrShared))
        return;
    assignSurety(m_n, m_nSure, code.at(0));
    assignSurety(m_n, m_dSure, code.at(2));
    assignSurety(m_n, m_fSure, code.at(4));
    flushRecord(m_n);
}

void CArboNameLoader::setRefer(const QString& value)
{
    m_sRefer = value.left(kReferWidth);
}

void CArboNameLoader::CopyPersonFields(const CArboPersonLoader& person)
{
    // UpdateName and AddName write whatever these fields hold, and ClearName empties them. Call
    // this after loading or starting a name and before writing it, or blanks go into the row.
    PBirth = person.PBirth;
    PDeath = person.PDeath;
    PRef_ID = person.Ref_ID;
    setRefer(person.Reference);
    Last_Edit = person.Last_Edit;
}

// --- Writing ------------------------------------------------------------------------------------

void CArboNameLoader::requireWritable(const QString& member, bool forUpdate) const
{
    // m_npv is bound only for the newer structure. DeleteName and FindDictionaryValue ask without
    // forUpdate, since they do not use the second cursor m_nu.
    if (!m_npv)
        throw ArbouError(-1, Utility::ErrorSource(kClassName, member),
                         QStringLiteral("Names of this project's structure cannot be written."));
    if (forUpdate && !m_nu)
        throw ArbouError(-1, Utility::ErrorSource(kClassName, member),
                         QStringLiteral("The name table is not open for update."));
}

std::vector<long> CArboNameLoader::qualifyingRecords(const Table* table, const QString& tagName, double key,
                                                     RecordFilter filter) const
{
    // Returns record numbers rather than acting during the walk, so the caller can change or
    // delete the rows without disturbing the order being walked.
    std::vector<long> records;
    selectTag(table, tagName);
    Walk rows;
    for (startKeyWalk(table, rows, key); !rows.atEnd(); advance(table, rows))
        if (qualifies(table, filter))
            records.push_back(d4recNoLow(table->data));
    return records;
}

void CArboNameLoader::flushRecord(const Table* table) const
{
    // The record alone, its indexes kept in step: the table's header and
    // index pages reach the file when the table is flushed or closed (the
    // end of every run, failed or not), once for all the names a run
    // changes rather than once a name.
    checkMove(d4unlock(table->data), table, QStringLiteral("writing a record of"));
}

void CArboNameLoader::requireStorableName(const QString& member, bool newRow) const
{
    // The error's texts are made only for a text that fails.
    const auto require = [&](const QString& what, const QString& text) {
        if (!isStorable(text))
            requireStorable(Utility::ErrorSource(kClassName, member), what, text);
    };
    // The part is tested as it stands and trimmed only if that fails. The error then depends on
    // the trimmed text, which is the one SaveNameParts stores.
    for (int i = 0; i < kPartCount; ++i)
        if (!isStorable(m_parts[i]))
            require(QStringLiteral("the name part ") + PartName(i), VbFormat::Trim(m_parts[i]));
    const std::pair<const char*, const QString*> person[] = {
        {"PBirth", &PBirth}, {"PDeath", &PDeath}, {"Refer", &m_sRefer}, {"Last_Edit", &Last_Edit}};
    for (const auto& [field, text] : person)
        require(QString::fromLatin1(field), *text);
    // The fields below are written by AppendNameRecord alone, so an update has no need to check
    // them.
    if (!newRow)
        return;
    // A surety is stored as one character, so just the first is checked.
    const std::pair<const char*, QString> own[] = {
        {"NSure", NSure.left(1)}, {"FSure", FSure.left(1)}, {"DSure", DSure.left(1)}, {"NNote", NNote},
        {"Sentence", Sentence},   {"NDate", NDate},         {"SrtDate", SrtDate}};
    for (const auto& [field, text] : own)
        require(QString::fromLatin1(field), text);
}

// Replaces the parts and refreshes the derived texts, type, style and copied person fields of the
// row in RecNo. Sureties, notes, dates, sentence and the primary mark are not written here, so
// changes to those members do not reach the row.
void CArboNameLoader::UpdateName()
{
    const QString member = QStringLiteral("UpdateName");
    requireWritable(member, true);
    requireStorableName(member, false);
    // Part values of a name that is not there, or that belongs to another
    // data set, would be read as that name's parts: write nothing at all.
    if (!seekQualifying(m_nu, kByRecNo, RecNo, RecordFilter::DataSet))
        return;
    // What can still be refused (a style the formatter does not know, a
    // derived text the code page lacks) is settled before the first write.
    const DerivedFields derived = deriveFields(member);
    // SaveNameParts takes the ID of each part row from m_partTypes, so the style's types have to
    // be in place before it runs.
    SelectStylePartTypes();
    readRecordNumbers(m_nd, m_dUid, QStringLiteral("UID"));
    // The new parts are written before the old ones go: a write that fails
    // leaves the name as it was.
    replaceRows(m_npv, qualifyingRecords(m_npv, QStringLiteral("RecNo"), RecNo, RecordFilter::DataSet),
                [&] { SaveNameParts(RecNo); });
    // The part rows and the dictionary lie in other tables: the update
    // cursor still stands on the row found above.
    UpdateNameRecord(derived, true);
}

qint32 CArboNameLoader::AddName()
{
    const QString member = QStringLiteral("AddName");
    requireWritable(member, true);
    requireStorableName(member, true);
    const DerivedFields derived = deriveFields(member);
    SelectStylePartTypes();
    readRecordNumbers(m_nd, m_dUid, QStringLiteral("UID"));
    // A name and its parts are whole only together.
    writeGroup({{m_n, m_nu}, {m_npv, m_npv}}, Utility::ErrorSource(kClassName, member), [&] {
        // The part rows refer to the name by its number, so the name row comes first and its
        // number goes into RecNo.
        RecNo = AppendNameRecord();
        SaveNameParts(RecNo);
        // SurID and GivID are known only after the parts are saved, so they are filled in by this
        // second step. The row was appended through m_n, which is why m_nu still has to seek it.
        UpdateNameRecord(derived, false);
    });
    return RecNo;
}

// Removes the parts, then the references from event rows, then the name row unless keepRecord is
// set. Dictionary rows stay, since other names may use them.
void CArboNameLoader::DeleteName(qint32 recNo, bool keepRecord)
{
    requireWritable(QStringLiteral("DeleteName"), false);
    DeleteNameParts(recNo);
    // Clearing NameRec moves the row in the tag being walked: collect first.
    for (const long record :
         qualifyingRecords(m_e, QStringLiteral("NameRec"), recNo, RecordFilter::DataSet)) {
        checkMove(d4go(m_e->data, record), m_e, QStringLiteral("going to a record of"));
        // With NameRec at 0, LoadNameForEvent uses the person's primary name for that event.
        assignLong(m_e, m_eNameRec, 0);
        flushRecord(m_e);
    }
    if (keepRecord)
        return;
    // The program's own name index leaves deleted rows out, so a deleted row
    // drops out of the tag being walked: collect first.
    for (const long record : qualifyingRecords(m_n, kByRecNo, recNo, RecordFilter::DataSet)) {
        checkMove(d4go(m_n->data, record), m_n, QStringLiteral("going to a record of"));
        checkMove(d4delete(m_n->data), m_n, QStringLiteral("deleting a record of"));
        flushRecord(m_n);
    }
}

void CArboNameLoader::DeleteNameParts(qint32 recNo)
{
    // Each row marked is written as the cursor moves on to the next, the
    // last one at the end.
    const std::vector<long> records =
        qualifyingRecords(m_npv, QStringLiteral("RecNo"), recNo, RecordFilter::DataSet);
    for (const long record : records) {
        checkMove(d4go(m_npv->data, record), m_npv, QStringLiteral("going to a record of"));
        checkMove(d4delete(m_npv->data), m_npv, QStringLiteral("deleting a record of"));
    }
    // Without part rows there is nothing marked that still has to be written.
    if (!records.empty())
        flushRecord(m_npv);
}

void CArboNameLoader::SaveNameParts(qint32 recNo)
{
    // An empty given name or surname has no dictionary row: its ID is 0,
    // never one left over from the name loaded before.
    GivID = 0;
    SurID = 0;
    // Each non-empty part becomes one NPV row. Equal texts share one dictionary row, so a
    // SortSurname that matches the surname gets the same UID under another type.
    for (int i = 0; i < kPartCount; ++i) {
        const QString value = VbFormat::Trim(m_parts[i]);
        if (value.isEmpty())
            continue;
        qint32 uid = FindDictionaryValue(value);
        // FindDictionaryValue may just have kept the answer 0 for this value. The append changes
        // the dictionary, which discards that answer before the next lookup.
        if (uid == 0)
            uid = AddDictionaryValue(value, QString());
        if (i == kGivenPart)
            GivID = uid;
        else if (i == kSurnamePart)
            SurID = uid;
        AppendPartValue(recNo, uid, i + 1, m_partTypes[size_t(i)]);
    }
}

void CArboNameLoader::AppendPartValue(qint32 recNo, qint32 uid, qint32 type, qint32 id)
{
    beginAppend(m_npv);
    assignLong(m_npv, m_pvRecNo, recNo);
    assignLong(m_npv, m_pvUid, uid);
    assignLong(m_npv, m_pvType, type);
    assignLong(m_npv, m_pvId, id);
    appendRecord(m_npv);
}

qint32 CArboNameLoader::FindDictionaryValue(const QString& value)
{
    requireWritable(QStringLiteral("FindDictionaryValue"), false);
    // Names share their parts: an answer holds until the dictionary changes.
    const bool keep = m_ndChanges.Attached();
    // Whether case matters is part of an answer, so switching m_dictionaryMatchCase empties the
    // store just as a changed dictionary does.
    if (keep &&
        (m_dictionaryIdsChanges != m_ndChanges.Changes() ||
         m_dictionaryIdsMatchCase != m_dictionaryMatchCase || m_dictionaryIds.size() >= kKeptDictionaryIds)) {
        m_dictionaryIds.clear();
        m_dictionaryIdsChanges = m_ndChanges.Changes();
        m_dictionaryIdsMatchCase = m_dictionaryMatchCase;
    }
    if (keep)
        if (const auto kept = m_dictionaryIds.constFind(value); kept != m_dictionaryIds.constEnd())
            return kept.value();
    const qint32 uid = findDictionaryValue(
        m_dictionary, value, Utility::ErrorSource(kClassName, QStringLiteral("FindDictionaryValue")),
        m_dictionaryMatchCase);
    // A 0 for a value not found is kept as well, which saves repeated searches for it.
    if (keep)
        m_dictionaryIds.insert(value, uid);
    return uid;
}

// Adds without looking for an equal value, so the caller has to ask FindDictionaryValue first, as
// SaveNameParts does. An empty sdx leaves the Sdx field unassigned.
qint32 CArboNameLoader::AddDictionaryValue(const QString& value, const QString& sdx)
{
    const qint32 uid = nextRecordNumber(m_nd, m_dUid, QStringLiteral("UID"));
    beginAppend(m_nd);
    assignLong(m_nd, m_dUid, uid);
    assignText(m_nd, m_dValue, value);
    if (!sdx.isEmpty())
        assignText(m_nd, m_dSdx, sdx);
    appendRecord(m_nd);
    return uid;
}

qint32 CArboNameLoader::AppendNameRecord()
{
    const qint32 recNo = nextRecordNumber(m_n, m_recNo, kByRecNo);
    // An empty surety is stored as one blank, a longer one as its first character.
    auto surety = [](const QString& value) { return value.isEmpty() ? QStringLiteral(" ") : value.left(1); };
    beginAppend(m_n);
    // SurID, GivID and the derived texts are left out: they depend on the parts, and
    // UpdateNameRecord adds them later.
    assignLong(m_n, m_nPer, NPer);
    assignLong(m_n, m_alType, ALType);
    assignLogical(m_n, m_isPicked, false);
    assignLogical(m_n, m_infS, InfS);
    assignLogical(m_n, m_infG, InfG);
    assignLogical(m_n, m_primary, Primary);
    assignText(m_n, m_nSure, surety(NSure));
    assignText(m_n, m_fSure, surety(FSure));
    assignText(m_n, m_dSure, surety(DSure));
    assignText(m_n, m_nNote, NNote);
    assignText(m_n, m_sentence, Sentence);
    assignText(m_n, m_nDate, NDate);
    assignText(m_n, m_srtDate, SrtDate);
    assignLong(m_n, m_styleId, StyleID);
    assignLong(m_n, m_recNo, recNo);
    appendRecord(m_n);
    return recNo;
}

// Works out the texts stored beside a name without writing to a table, so a failure here leaves
// the project's rows untouched.
CArboNameLoader::DerivedFields CArboNameLoader::deriveFields(const QString& member)
{
    CStrings& strings = Module1::Strings();
    DerivedFields derived;
    derived.srNameSort = strings.UpperCase(FormatNameSort(kSurnameSort));
    derived.gvNameSort = strings.UpperCase(FormatNameSort(kGivenSort));

    // These are copies, needed to restore the parts, because FormatName reads m_parts and the
    // capitals have to be put there for a moment.
    const QString given = m_parts[kGivenPart];
    const QString surname = m_parts[kSurnamePart];
    if (m_givenCaps)
        m_parts[kGivenPart] = strings.UpperCase(given);
    if (m_surnameCaps)
        m_parts[kSurnamePart] = strings.UpperCase(surname);
    try {
        derived.srNameDisp = FormatName(kSurnameDisplay);
    } catch (...) {
        // Restored on failure too; otherwise a refused name would keep its capitals and a later
        // write would store them as its parts.
        m_parts[kGivenPart] = given;
        m_parts[kSurnamePart] = surname;
        throw;
    }
    m_parts[kGivenPart] = given;
    m_parts[kSurnamePart] = surname;

    // The soundex codes use the parts as entered. The given name's code depends on SndxSurn being
    // there as well, matching the nested tests in UpdateNameRecord.
    if (m_uSndxSurn) {
        derived.sndxSurn = m_soundex.SoundexFirstWord(surname);
        if (m_uSndxGvn)
            derived.sndxGvn = m_soundex.SoundexFirstWord(given);
    }
    // Upper-casing can give a letter the code page lacks.
    const std::pair<const char*, const QString*> texts[] = {{"SrNameSort", &derived.srNameSort},
                                                            {"GvNameSort", &derived.gvNameSort},
                                                            {"SrNameDisp", &derived.srNameDisp}};
    for (const auto& [field, text] : texts)
        if (!isStorable(*text))
            requireStorable(Utility::ErrorSource(kClassName, member), QString::fromLatin1(field), *text);
    return derived;
}

void CArboNameLoader::UpdateNameRecord(const DerivedFields& derived, bool positioned)
{
    // A true positioned promises that m_nu already stands on the name's row. Otherwise the row is
    // sought, and nothing is written if it is not found.
    if (!positioned && !seekQualifying(m_nu, kByRecNo, RecNo, RecordFilter::DataSet))
        return;
    assignLong(m_nu, m_uAlType, ALType);
    assignLong(m_nu, m_uStyleId, StyleID);
    assignLong(m_nu, m_uSurId, SurID);
    assignLong(m_nu, m_uGivId, GivID);
    assignText(m_nu, m_uSrNameSort, derived.srNameSort);
    assignText(m_nu, m_uGvNameSort, derived.gvNameSort);
    assignText(m_nu, m_uSrNameDisp, derived.srNameDisp);
    if (m_uSndxSurn) {
        assignText(m_nu, m_uSndxSurn, derived.sndxSurn);
        if (m_uSndxGvn)
            assignText(m_nu, m_uSndxGvn, derived.sndxGvn);
    }
    // PBirth stands for the whole group of copied person fields: without it the others are not
    // written, even if the table has them.
    if (m_uPBirth) {
        assignText(m_nu, m_uPBirth, PBirth);
        if (m_uPDeath)
            assignText(m_nu, m_uPDeath, PDeath);
        if (m_uRefer)
            assignText(m_nu, m_uRefer, m_sRefer);
        if (m_uPRefId)
            assignLong(m_nu, m_uPRefId, PRef_ID);
        if (m_uLastEdit)
            assignText(m_nu, m_uLastEdit, Last_Edit);
    }
    flushRecord(m_nu);
}

// Makes m_partTypes match StyleID. Types worked out once are kept in m_styleTypes, so the ST and
// NPT tables are read once for each style.
void CArboNameLoader::SelectStylePartTypes()
{
    if (StyleID == m_currentStyle)
        return;
    const qint32 k = m_styleSet.IndexOf(StyleID);
    if (k < 0) {
        LoadStylePartTypes();
        // The style is added after its types have loaded, so a failed load leaves no entry without
        // types behind.
        const qint32 added = m_styleSet.Add(StyleID);
        // The styles lie end to end, kPartCount numbers each: with nine parts, the style at index
        // 2 takes places 18 to 26.
        m_styleTypes.resize(size_t(added + 1) * kPartCount, 0);
        std::copy(m_partTypes.begin(), m_partTypes.end(),
                  m_styleTypes.begin() + qsizetype(added) * kPartCount);
    } else {
        std::copy_n(m_styleTypes.begin() + qsizetype(k) * kPartCount, kPartCount, m_partTypes.begin());
    }
    m_currentStyle = StyleID;
}

void CArboNameLoader::LoadStylePartTypes()
{
    // A part whose type is not found keeps 0. That holds for the whole array when the style has no
    // row in group N or its display list is empty.
    m_partTypes.fill(0);
    QString display;
    {
        Table* st = openLoaderTable(QStringLiteral("ST"));
        FIELD4* group = requiredField(st, QStringLiteral("Group"));
        FIELD4* stDisplay = requiredField(st, QStringLiteral("ST_Display"));
        selectTag(st, QStringLiteral("StyleID"));
        Walk rows;
        for (startKeyWalk(st, rows, StyleID); !rows.atEnd(); advance(st, rows)) {
            if (qualifies(st, RecordFilter::DataSetOrShared) && readText(group) == QLatin1String("N")) {
                display = readMemo(stDisplay);
                break;
            }
        }
        closeLoaderTable(st);
    }
    if (display.isEmpty())
        return;

    Table* npt = openLoaderTable(QStringLiteral("NPT"));
    FIELD4* id = requiredField(npt, QStringLiteral("ID"));
    FIELD4* shortValue = requiredField(npt, QStringLiteral("ShortValue"));
    const qint32 width = qint32(f4len_v(shortValue));
    QStringList entries(kMaxDisplayEntries);
    const int count = Module1::Strings().Split(display, entries, QStringLiteral(","), kMaxDisplayEntries);
    selectTag(npt, QStringLiteral("ShortValue"));
    // The part types have one place per name part; further entries of the
    // list have nowhere to go and are passed over.
    for (int k = 0; k < count && k < kPartCount; ++k) {
        // Padded to the full field width because d4seek accepts a shorter key as the start of a
        // longer value: "SUR" would also find "SURNAME".
        const QString wanted =
            Utility::PadRight(Module1::Strings().UpperCase(VbFormat::Trim(entries[k])), width);
        const QByteArray key = Windows1252::encode(wanted);
        for (int rc = checkMove(d4seek(npt->data, key.constData()), npt, QStringLiteral("seeking")); rc == 0;
             rc = checkMove(d4seekNext(npt->data, key.constData()), npt, QStringLiteral("moving on in"))) {
            if (qualifies(npt, RecordFilter::DataSetOrShared)) {
                // The place in the display list decides the part: the first entry gives the type
                // for m_parts[0], the second for m_parts[1]. The first qualifying row for an entry
                // is taken.
                m_partTypes[size_t(k)] = readLong(id);
                break;
            }
        }
    }
    closeLoaderTable(npt);
}
