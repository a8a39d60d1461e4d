// The writing side of the place loader: new and rewritten places, the place
// dictionary, the part types of place styles and the unique-place table.

#include "loaders/CArboPlaceLoader.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/ArboFileDeletion.h"
#include "projectdb/CArboDB.h"

namespace
{

const QString kClass = QStringLiteral("CArboPlaceLoader");
const QString kByRecNo = QStringLiteral("ByRecNo");
const QString kUniqueTable = QStringLiteral("UniqPlac");
const QString kUniqueTag = QStringLiteral("BYHASH");
constexpr int kYearWidth = 4;
// A style may list more names than a place has parts; the rest are passed over.
constexpr int kMaxStyleNames = 24;

// Lets a create replace a file of the same name, and puts the session's
// setting back on every way out.
class SafetyOff
{
  public:
    // code4safety hands back the setting it replaces, so one call both switches the protection off
    // and captures the value the destructor restores.
    explicit SafetyOff(CODE4* session) : m_session(session), m_old(code4safety(session, 0)) {}
    ~SafetyOff() { code4safety(m_session, m_old); }
    SafetyOff(const SafetyOff&) = delete;
    SafetyOff& operator=(const SafetyOff&) = delete;

  private:
    CODE4* m_session;
    int m_old;
};

// A style's part name as the part-type tag files it.
QString partTypeKey(const QString& name, int width)
{
    // Padding to the full field width makes the seek match the whole name. CodeBase accepts a
    // shorter character key as a prefix, so "CITY" alone could stop at a longer name that begins
    // with it.
    return Utility::PadRight(Module1::Strings().UpperCase(VbFormat::Trim(name)), width);
}

} // namespace

void CArboPlaceLoader::requireWritable(const QString& member) const
{
    // m_update is the second cursor on P that OpenTable opens from structure 5 on, so a null
    // pointer means that nothing can be written.
    if (!m_update)
        throw ArbouError(-1, Utility::ErrorSource(kClass, member),
                         QStringLiteral("Places can only be written in projects of version 5 or later"));
}

void CArboPlaceLoader::assignYear(const Table* table, FIELD4* field, qint32 year) const
{
    // A table without the year field has a null pointer here, and the year is then passed over.
    if (field)
        assignText(table, field, Utility::FixedWidth(QString::number(year), kYearWidth));
}

// Checks the same trimmed texts that SavePlaceParts stores, before any table is touched.
// ShortPlace counts only for a new row, because UpdatePlaceRecord does not write it.
void CArboPlaceLoader::requireStorablePlace(const QString& member, bool newRow) const
{
    const QString source = Utility::ErrorSource(kClass, member);
    for (int i = 0; i < kPartCount; ++i)
        requireStorable(source, QStringLiteral("place part ") + QString::number(i),
                        VbFormat::Trim(m_display[size_t(i)]));
    requireStorable(source, QStringLiteral("Comment"), Comment);
    if (newRow)
        requireStorable(source, QStringLiteral("ShortPlace"), ShortPlace);
}

// The checks and the style's part types come before the write group, so a failure there leaves no
// half-written place. m_loadedRecNo is not set to the new number: an UpdatePlace straight
// afterwards builds the parts from the display texts, not from stored entries.
qint32 CArboPlaceLoader::AddPlace()
{
    requireWritable(QStringLiteral("AddPlace"));
    requireStorablePlace(QStringLiteral("AddPlace"), true);
    SelectStylePartTypes();
    readRecordNumbers(m_pd, m_pdUid, QStringLiteral("UID"));
    // A place and its parts are whole only together.
    writeGroup({{m_p, m_update}, {m_ppv, m_ppv}}, Utility::ErrorSource(kClass, QStringLiteral("AddPlace")),
               [&] {
                   RecNo = AppendPlaceRecord();
                   // Leaves only the lambda. No parts are saved without a P row to own them, and
                   // AddPlace returns the 0.
                   if (RecNo == 0)
                       return;
                   SavePlaceParts(RecNo, false);
                   // Finds the new row through the second cursor. Its number is above every
                   // earlier one, so it cannot equal m_loadedRecNo and Comment is stored as it
                   // stands, not as the stored text of the place loaded before.
                   UpdatePlaceRecord();
               });
    return RecNo;
}

qint32 CArboPlaceLoader::AppendPlaceRecord()
{
    const qint32 number = nextRecordNumber(m_p, m_recNo, kByRecNo);
    const int started = d4appendStart(m_p->data, 0);
    if (started != 0) {
        // Cleared before checkMove, so RecNo does not go on naming the previous place even if that
        // call raises.
        RecNo = 0;
        checkMove(started, m_p, QStringLiteral("starting a record of"));
        return 0;
    }
    checkMove(d4blank(m_p->data), m_p, QStringLiteral("blanking a record of"));
    assignYear(m_p, m_startYear, StartYear);
    assignYear(m_p, m_endYear, EndYear);
    // d4blank has already emptied the record, so a blank comment or short place needs no
    // assignment.
    if (m_comment && !VbFormat::Trim(Comment).isEmpty())
        assignText(m_p, m_comment, Comment);
    if (m_shortPlace && !VbFormat::Trim(ShortPlace).isEmpty())
        assignText(m_p, m_shortPlace, ShortPlace);
    assignLong(m_p, m_styleIdField, m_styleId);
    assignLong(m_p, m_recNo, number);
    RecNo = number;
    appendRecord(m_p);
    // Written out at once, because UpdatePlaceRecord next looks for this row through the separate
    // cursor m_update.
    checkMove(d4flush(m_p->data), m_p, QStringLiteral("flushing"));
    return number;
}

void CArboPlaceLoader::UpdatePlace()
{
    requireWritable(QStringLiteral("UpdatePlace"));
    requireStorablePlace(QStringLiteral("UpdatePlace"), false);
    // A number with no live row of the data set gets nothing, its parts
    // included: they would belong to no place.
    if (!seekQualifying(m_update, kByRecNo, RecNo, RecordFilter::DataSet))
        return;
    SelectStylePartTypes();
    // The new parts are written before the old ones go: a write that fails
    // leaves the place as it was.
    std::vector<long> oldParts;
    // The old rows' record numbers are gathered before anything is added. The new parts carry the
    // same RecNo key, so a later walk could not tell the two sets apart.
    selectTag(m_ppv, QStringLiteral("RecNo"));
    Walk rows;
    for (startKeyWalk(m_ppv, rows, RecNo); skipToQualifying(m_ppv, rows, RecordFilter::DataSet);
         advance(m_ppv, rows))
        oldParts.push_back(d4recNoLow(m_ppv->data));
    // The remembered dictionary entries belong to the place last loaded. If place 12 was loaded
    // and RecNo then set to 15, they must not be used, and every part is stored from its display
    // text.
    const bool keepStored = m_loadedRecNo == RecNo;
    readRecordNumbers(m_pd, m_pdUid, QStringLiteral("UID"));
    replaceRows(m_ppv, oldParts, [&] { SavePlaceParts(RecNo, keepStored); });
    UpdatePlaceRecord();
}

// Seeks the row itself because AddPlace calls it too, with m_update not yet on the new row. Style,
// years and comment are all it writes; a number with no live row is passed over silently.
void CArboPlaceLoader::UpdatePlaceRecord()
{
    if (!seekQualifying(m_update, kByRecNo, RecNo, RecordFilter::DataSet))
        return;
    assignLong(m_update, m_updStyleId, m_styleId);
    assignYear(m_update, m_updStartYear, StartYear);
    assignYear(m_update, m_updEndYear, EndYear);
    if (m_updComment) {
        // A comment left as loaded keeps what display took out of it.
        const bool unchanged = m_loadedRecNo == RecNo && Comment == m_loadedComment;
        // An emptied comment is written as well, which clears the old one. AppendPlaceRecord can
        // skip that case only because its row starts blank.
        assignText(m_update, m_updComment, unchanged ? m_storedComment : Comment);
    }
    writeRecord(m_update);
}

void CArboPlaceLoader::DeletePlaceParts(qint32 recNo)
{
    selectTag(m_ppv, QStringLiteral("RecNo"));
    Walk rows;
    startKeyWalk(m_ppv, rows, recNo);
    while (skipToQualifying(m_ppv, rows, RecordFilter::DataSet)) {
        checkMove(d4delete(m_ppv->data), m_ppv, QStringLiteral("deleting a record of"));
        advance(m_ppv, rows);
    }
}

// Adds one PPV row for each part that has something to store; an empty part gets none. It removes
// nothing, so UpdatePlace has to see to the old rows.
void CArboPlaceLoader::SavePlaceParts(qint32 recNo, bool keepStored)
{
    for (int i = 0; i < kPartCount; ++i) {
        const size_t k = size_t(i);
        qint32 uid = 0;
        // The comparison with the loaded display text decides. A part hidden entirely was loaded
        // as "" and is still "", so its entry is kept. A part loaded as "Boston" and then emptied
        // differs, so it falls to the other branch and gets no row.
        if (keepStored && m_loadedUid[k] != 0 && m_display[k] == m_loadedDisplay[k]) {
            // Left as loaded: the stored text, with whatever display took
            // out of it (braced and hidden text, codes, excluded values).
            uid = m_loadedUid[k];
        } else {
            const QString value = VbFormat::Trim(m_display[k]);
            if (value.isEmpty())
                continue;
            uid = FindDictionaryValue(value);
            // 0 means that the dictionary has no such text, so a new entry is made.
            if (uid == 0)
                uid = AddDictionaryValue(value, QString());
        }
        // PPV numbers the parts from 1: the city, index 2 here, is stored with type 3. The ID
        // beside it is the style's part type, or 0 when the style gave none.
        AppendPartValue(recNo, uid, i + 1, m_partTypes[k]);
    }
}

void CArboPlaceLoader::AppendPartValue(qint32 recNo, qint32 uid, qint32 type, qint32 id)
{
    beginAppend(m_ppv);
    assignLong(m_ppv, m_ppvRecNo, recNo);
    assignLong(m_ppv, m_ppvUid, uid);
    assignLong(m_ppv, m_ppvType, type);
    assignLong(m_ppv, m_ppvId, id);
    appendRecord(m_ppv);
}

qint32 CArboPlaceLoader::FindDictionaryValue(const QString& value)
{
    return findDictionaryValue(m_dictionary, value,
                               Utility::ErrorSource(kClass, QStringLiteral("FindDictionaryValue")),
                               m_dictionaryMatchCase);
}

// Does not look for an existing entry, so the caller must search first or the dictionary gets the
// text twice. An empty sdx leaves that field unassigned.
qint32 CArboPlaceLoader::AddDictionaryValue(const QString& value, const QString& sdx)
{
    const qint32 uid = nextRecordNumber(m_pd, m_pdUid, QStringLiteral("UID"));
    beginAppend(m_pd);
    assignLong(m_pd, m_pdUid, uid);
    assignText(m_pd, m_pdValue, value);
    if (!sdx.isEmpty())
        assignText(m_pd, m_pdSdx, sdx);
    appendRecord(m_pd);
    return uid;
}

// Fills m_partTypes for the current style, which SavePlaceParts writes beside each part. The
// tables are read once per style; later switches copy the ten IDs from m_styleTypes.
void CArboPlaceLoader::SelectStylePartTypes()
{
    if (m_styleId == m_currentTypesStyle)
        return;
    const qint32 seen = m_stylesSeen.IndexOf(m_styleId);
    if (seen < 0) {
        // Loaded before the style is added to the set: if the reading raises, the style stays
        // unseen and the next call for it reads the tables again.
        LoadStylePartTypes();
        const qint32 k = m_stylesSeen.Add(m_styleId);
        // The second style seen has k = 1, so 20 entries are needed and its IDs go to 10 through
        // 19.
        const size_t needed = size_t(k) * kPartCount + kPartCount;
        if (m_styleTypes.size() < needed)
            m_styleTypes.resize(needed, 0);
        for (int i = 0; i < kPartCount; ++i)
            m_styleTypes[size_t(k) * kPartCount + size_t(i)] = m_partTypes[size_t(i)];
    } else {
        for (int i = 0; i < kPartCount; ++i)
            m_partTypes[size_t(i)] = m_styleTypes[size_t(seen) * kPartCount + size_t(i)];
    }
    m_currentTypesStyle = m_styleId;
}

// Works in two steps: the style's row in ST gives a comma-separated list of names, and each name
// is then looked up in PPT. Position in the list decides the part, so the third name sets
// m_partTypes[2].
void CArboPlaceLoader::LoadStylePartTypes()
{
    // Parts whose name is missing or not found keep 0, as do all ten when the style has no row or
    // an empty list.
    m_partTypes.fill(0);

    QString names;
    Table* st = openLoaderTable(QStringLiteral("ST"));
    try {
        FIELD4* group = requiredField(st, QStringLiteral("Group"));
        FIELD4* display = requiredField(st, QStringLiteral("ST_Display"));
        selectTag(st, QStringLiteral("StyleID"));
        Walk rows;
        startKeyWalk(st, rows, m_styleId);
        while (skipToQualifying(st, rows, RecordFilter::DataSetOrShared)) {
            // Rows of other groups can share the StyleID, so the walk goes on until it meets one
            // of group "P".
            if (readText(group) == QLatin1String("P")) {
                names = readMemo(display);
                break;
            }
            advance(st, rows);
        }
    } catch (...) {
        // The table is open for this lookup only, so it is closed on the failing path too before
        // the error goes on.
        closeLoaderTable(st);
        throw;
    }
    closeLoaderTable(st);
    if (names.isEmpty())
        return;

    Table* ppt = openLoaderTable(QStringLiteral("PPT"));
    try {
        FIELD4* id = requiredField(ppt, QStringLiteral("ID"));
        FIELD4* shortValue = requiredField(ppt, QStringLiteral("ShortValue"));
        const int width = int(f4len_v(shortValue));
        selectTag(ppt, QStringLiteral("ShortValue"));
        QStringList list(kMaxStyleNames);
        const int count = Module1::Strings().Split(names, list, QStringLiteral(","), kMaxStyleNames);
        // A style naming more parts than a place has: the names beyond the
        // tenth have no part to type.
        for (int k = 0; k < count && k < kPartCount; ++k) {
            const QByteArray key = Windows1252::encode(partTypeKey(list[k], width));
            int rc = checkMove(d4seek(ppt->data, key.constData()), ppt, QStringLiteral("seeking"));
            // Several rows can carry the same name. Those that are deleted or belong to another
            // data set are stepped over with d4seekNext; when the equal keys run out, rc is no
            // longer 0 and the part keeps type 0.
            while (rc == 0) {
                if (qualifies(ppt, RecordFilter::DataSetOrShared)) {
                    m_partTypes[size_t(k)] = readLong(id);
                    break;
                }
                rc = checkMove(d4seekNext(ppt->data, key.constData()), ppt, QStringLiteral("seeking"));
            }
        }
    } catch (...) {
        closeLoaderTable(ppt);
        throw;
    }
    closeLoaderTable(ppt);
}

// ---------------------------------------------------------------------------
// The unique-place table

QString CArboPlaceLoader::UniquePlaceKey() const
{
    // Empty parts keep their bars, so position tells the parts apart: city Boston and state
    // Massachusetts alone give "||Boston||Massachusetts|||||". The display parts are used, so the
    // key follows the exclusion mode in force.
    QStringList parts(m_display.begin(), m_display.end());
    return parts.join(QLatin1Char('|'));
}

void CArboPlaceLoader::UniquePlace_Fill()
{
    // The table is created on the first call only; a later call adds its rows to those already
    // there. The fill starts its own walk, which ends any walk the caller had in progress.
    if (!m_unique) {
        UniquePlace_CreateTable();
        UniquePlace_CreateIndex();
    }
    GoToTop();
    while (GetNextPlace())
        UniquePlace_Add(RecNo, UniquePlaceKey());
}

void CArboPlaceLoader::UniquePlace_CreateTable()
{
    // The joined key has no fixed length, so it goes into a memo and the short hash is what gets
    // indexed. Ten digits hold the largest qint32, 2147483647.
    const QList<CodeBase::FieldDefinition> fields{{QStringLiteral("HASH"), QLatin1Char('C'), 8, 0},
                                                  {QStringLiteral("RECNO"), QLatin1Char('N'), 10, 0},
                                                  {QStringLiteral("PLACE"), QLatin1Char('M'), 10, 0}};
    // Kept in a member because UniquePlace_Release deletes the files by this path.
    m_uniquePath = m_db->ProjectFolder() + kUniqueTable + QStringLiteral(".dbf");
    {
        SafetyOff safetyOff(m_db->cb);
        m_unique = CodeBase::CreateTable(m_db->cb, m_uniquePath, fields);
        m_db->CheckError(0, QStringLiteral("creating unique place table"));
    }
    if (!m_unique)
        throw ArbouError(-1, Utility::ErrorSource(kClass, QStringLiteral("UniquePlace_CreateTable")),
                         QStringLiteral("The unique place table could not be created: ") + m_uniquePath);
    m_uniqueRecNo = d4field(m_unique, "RECNO");
    m_uniqueHash = d4field(m_unique, "HASH");
    m_uniquePlace = d4field(m_unique, "PLACE");
}

void CArboPlaceLoader::UniquePlace_CreateIndex()
{
    const QList<CodeBase::TagDefinition> tags{{kUniqueTag, QStringLiteral("HASH"), QString(), 0, 0}};
    {
        SafetyOff safetyOff(m_db->cb);
        m_uniqueIndex = CodeBase::CreateIndexFile(m_unique, m_db->ProjectFolder() + kUniqueTable, tags);
        m_db->CheckError(0, QStringLiteral("creating data table index"));
    }
    if (!m_uniqueIndex)
        throw ArbouError(-1, Utility::ErrorSource(kClass, QStringLiteral("UniquePlace_CreateIndex")),
                         QStringLiteral("The unique place index could not be created: ") + m_uniquePath);
    // d4seek searches the selected tag, so UniquePlace_Find depends on this selection.
    d4tagSelect(m_unique, d4tag(m_unique, "BYHASH"));
}

void CArboPlaceLoader::requireUniqueTable(const QString& member) const
{
    if (!m_unique)
        throw ArbouError(-1, Utility::ErrorSource(kClass, member),
                         QStringLiteral("The unique place table has not been filled"));
}

void CArboPlaceLoader::UniquePlace_Add(qint32 recNo, const QString& key)
{
    requireUniqueTable(QStringLiteral("UniquePlace_Add"));
    // A key changed by the code page would read back different from the text searched for, and
    // UniquePlace_Find would never match it.
    requireStorable(Utility::ErrorSource(kClass, QStringLiteral("UniquePlace_Add")),
                    QStringLiteral("the unique place table"), key);
    const auto check = [this](int rc, const char* what) {
        if (rc < 0)
            m_db->CheckError(0, QString::fromLatin1(what) + QStringLiteral(" unique place table"));
    };
    check(d4appendStart(m_unique, 0), "starting a record of the");
    check(d4blank(m_unique), "blanking a record of the");
    check(f4assignLong(m_uniqueRecNo, recNo), "assigning a number in the");
    // Must be the same hash that UniquePlace_Find computes. No search is made for an equal key, so
    // adding one twice gives two rows.
    check(CodeBase::AssignField(m_uniqueHash, Module1::Strings().TextHash(key)), "assigning text in the");
    check(CodeBase::AssignField(m_uniquePlace, key), "assigning text in the");
    check(d4append(m_unique), "appending to the");
}

qint32 CArboPlaceLoader::UniquePlace_Find(const QString& key)
{
    requireUniqueTable(QStringLiteral("UniquePlace_Find"));
    const QByteArray hash = Windows1252::encode(Module1::Strings().TextHash(key));
    int rc = d4seek(m_unique, hash.constData());
    while (rc == 0) {
        // Different keys can share a hash, so the full text in the memo decides, case included.
        // With duplicates, the first match in tag order is returned.
        if (CodeBase::MemoString(m_uniquePlace) == key)
            return qint32(f4long(m_uniqueRecNo));
        rc = d4seekNext(m_unique, hash.constData());
    }
    if (rc < 0)
        m_db->CheckError(0, QStringLiteral("seeking in the unique place table"));
    return -1;
}

void CArboPlaceLoader::UniquePlace_Release() noexcept
{
    if (!m_unique)
        return;
    // Index and table are closed before the files are deleted, since Windows does not normally let
    // an open file go. The pointers are cleared first as well, so a second call returns at once
    // even if the deletion failed.
    if (m_uniqueIndex)
        i4close(m_uniqueIndex);
    d4close(m_unique);
    m_unique = nullptr;
    m_uniqueIndex = nullptr;
    try {
        Arbo_Utilities::DeleteTableFiles(m_uniquePath);
    } catch (...) {
        // The next run replaces a file that could not go.
    }
}
