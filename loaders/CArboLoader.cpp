#include "loaders/CArboLoader.h"

#include "core/ArbouError.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbGroupMarker.h"
#include "projectdb/CArboDB.h"
#include "projectdb/ProjectFiles.h"
#include "values/CArboDate.h"

#include <algorithm>

namespace
{

// The code page as one lookup per byte, and every one-byte text made once:
// flags, sexes and sureties are read for every record, and a shared string
// costs no allocation.
struct TextTable {
    char16_t unit[256];
    QString single[256];
    TextTable()
    {
        for (int i = 0; i < 256; ++i) {
            unit[i] = Windows1252::toUnicode(static_cast<unsigned char>(i));
            single[i] = QString(QChar(unit[i]));
        }
    }
};

const TextTable& textTable()
{
    static const TextTable table;
    return table;
}

// The text of stored bytes, as the engine's text readers make it (an empty
// text is empty, not null).
QString decodeStored(const char* data, qsizetype size)
{
    const TextTable& table = textTable();
    if (size == 1)
        return table.single[static_cast<unsigned char>(data[0])];
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = table.unit[in[i]];
    return text;
}

// Blanks off both ends before decoding: the code page holds the blank in
// one byte only, so this equals trimming the decoded text (VbFormat::Trim)
// without making the untrimmed one.
QString decodeTrimmed(const char* data, qsizetype size)
{
    qsizetype begin = 0;
    while (begin < size && data[begin] == ' ')
        ++begin;
    while (size > begin && data[size - 1] == ' ')
        --size;
    return decodeStored(data + begin, size - begin);
}

const QByteArray& memoBytes(FIELD4* field)
{
    const QByteArray* content = nullptr;
    field->cursor().memoContent(field->index(), content);
    return *content;
}

} // namespace

CArboLoader::~CArboLoader()
{
    if (!m_db)
        return;
    for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it) {
        if (!(*it)->data)
            continue;
        try {
            m_db->CloseTable((*it)->alias);
        } catch (...) {
            // A destructor cannot report; the database closes what is left
            // when the project closes.
        }
    }
}

void CArboLoader::beginOpen(CArboDB& db)
{
    m_db = &db;
    m_dataSet = db.DSID;
}

CArboLoader::Table* CArboLoader::openLoaderTable(const QString& suffix)
{
    auto table = std::make_unique<Table>();
    table->alias = m_db->NewAlias() + QLatin1Char('.');
    m_db->OpenTable(suffix, table->alias);
    table->data = m_db->GetTable(table->alias);
    table->dsid = m_db->GetFieldIfExists(table->alias + QStringLiteral("DSID"));
    m_tables.push_back(std::move(table));
    return m_tables.back().get();
}

void CArboLoader::closeLoaderTable(Table*& table)
{
    if (!table)
        return;
    Table* closing = table;
    table = nullptr;
    const auto it = std::find_if(m_tables.begin(), m_tables.end(),
                                 [&](const std::unique_ptr<Table>& t) { return t.get() == closing; });
    const QString alias = closing->alias;
    if (it != m_tables.end())
        m_tables.erase(it);
    m_db->CloseTable(alias);
}

FIELD4* CArboLoader::requiredField(const Table* table, const QString& name) const
{
    return m_db->GetField(table->alias + name);
}

FIELD4* CArboLoader::optionalField(const Table* table, const QString& name) const
{
    return m_db->GetFieldIfExists(table->alias + name);
}

void CArboLoader::selectTag(const Table* table, const QString& tagName) const
{
    // Walks ask for the same tag again and again; finding a tag by its name
    // costs more than many a seek. The selected tag is taken as it is only
    // when it is still the one this loader selected under that name.
    TAG4* current = d4tagSelected(table->data);
    if (current && current == table->selectedTag && tagName == table->selectedName &&
        qstricmp(t4alias(current), table->selectedEngineName.constData()) == 0)
        return;
    CArboDB::SelectTableTag(table->data, tagName);
    table->selectedTag = d4tagSelected(table->data);
    table->selectedName = tagName;
    table->selectedEngineName = table->selectedTag ? QByteArray(t4alias(table->selectedTag)) : QByteArray();
}

bool CArboLoader::qualifies(const Table* table, RecordFilter filter) const
{
    if (d4deleted(table->data))
        return false;
    if (filter == RecordFilter::Live || !table->dsid)
        return true;
    const qint32 dataSet = qint32(f4long(table->dsid));
    return dataSet == m_dataSet || (filter == RecordFilter::DataSetOrShared && dataSet == 0);
}

void CArboLoader::startKeyWalk(const Table* table, Walk& walk, double key) const
{
    walk.key = key;
    walk.keyed = true;
    walk.tag = d4tagSelected(table->data);
    walk.end = checkMove(d4seekDouble(table->data, key), table, QStringLiteral("seeking"));
    walk.recNo = d4recNoLow(table->data);
}

void CArboLoader::startOrderWalk(const Table* table, Walk& walk) const
{
    walk.keyed = false;
    walk.tag = d4tagSelected(table->data);
    walk.end = checkMove(d4top(table->data), table, QStringLiteral("going to the top of"));
    walk.recNo = d4recNoLow(table->data);
}

void CArboLoader::advance(const Table* table, Walk& walk) const
{
    const int rc = walk.keyed ? d4seekNextDouble(table->data, walk.key) : d4skip(table->data, 1);
    walk.end = checkMove(rc, table, QStringLiteral("moving on in"));
    walk.recNo = d4recNoLow(table->data);
}

void CArboLoader::resume(const Table* table, const Walk& walk) const
{
    if (walk.atEnd() || (d4tagSelected(table->data) == walk.tag && d4recNoLow(table->data) == walk.recNo))
        return;
    d4tagSelect(table->data, walk.tag);
    checkMove(d4go(table->data, walk.recNo), table, QStringLiteral("going back to a record of"));
}

bool CArboLoader::skipToQualifying(const Table* table, Walk& walk, RecordFilter filter) const
{
    resume(table, walk);
    while (!walk.atEnd() && !qualifies(table, filter))
        advance(table, walk);
    return !walk.atEnd();
}

bool CArboLoader::seekQualifying(const Table* table, const QString& tagName, double key,
                                 RecordFilter filter) const
{
    selectTag(table, tagName);
    Walk walk;
    startKeyWalk(table, walk, key);
    return skipToQualifying(table, walk, filter);
}

void CArboLoader::writeGroup(const std::vector<GroupTable>& tables, const QString& source,
                             const std::function<void()>& write)
{
    std::vector<XbCursor*> cursors;
    std::vector<long> firsts;
    for (const GroupTable& t : tables) {
        cursors.push_back(t.table->data);
        firsts.push_back(d4recCount(t.table->data) + 1);
    }
    QString why;
    if (!XbGroupMarker::beginGroup(cursors, why))
        throw ArbouError(-1, source, why);
    try {
        write();
        if (!XbGroupMarker::endGroup(cursors, why))
            throw ArbouError(-1, source, why);
    } catch (const ArbouError& error) {
        QString left;
        for (size_t i = tables.size(); i-- > 0;) {
            DATA4* data = tables[i].takeBackVia->data;
            bool removed = true;
            for (long recNo = d4recCount(data); recNo >= firsts[i]; --recNo)
                removed = removed && d4go(data, recNo) == 0 && (d4deleted(data) || d4delete(data) == 0);
            removed = removed && d4flush(data) == 0;
            if (!removed)
                left += (left.isEmpty() ? QString() : QStringLiteral(", ")) + tables[i].table->alias +
                        QStringLiteral(" from record ") + QString::number(firsts[i]);
        }
        if (left.isEmpty()) {
            // Taken back whole: what the tables hold is whole.
            XbGroupMarker::endGroup(cursors, why);
            throw;
        }
        throw ArbouError(error.number(), error.source(),
                         error.description() +
                             QStringLiteral("; the rows written since could not be removed: ") + left);
    }
}

void CArboLoader::writeRecord(const Table* table) const
{
    checkMove(d4skip(table->data, 1), table, QStringLiteral("writing a record of"));
}

void CArboLoader::beginAppend(const Table* table) const
{
    checkMove(d4appendStart(table->data, 0), table, QStringLiteral("starting a record of"));
    checkMove(d4blank(table->data), table, QStringLiteral("blanking a record of"));
}

void CArboLoader::appendRecord(const Table* table) const
{
    if (table->dsid)
        assignLong(table, table->dsid, m_dataSet);
    checkMove(d4append(table->data), table, QStringLiteral("appending a record to"));
}

void CArboLoader::replaceRows(const Table* table, const std::vector<long>& oldRows,
                              const std::function<void()>& appendNew) const
{
    DATA4* data = table->data;
    const long before = d4recCount(data);
    if (before < 0)
        checkMove(int(before), table, QStringLiteral("counting the records of"));
    try {
        appendNew();
        for (const long record : oldRows) {
            checkMove(d4go(data, record), table, QStringLiteral("going to a record of"));
            checkMove(d4delete(data), table, QStringLiteral("deleting a record of"));
        }
        if (!oldRows.empty())
            checkMove(d4unlock(data), table, QStringLiteral("writing a record of"));
    } catch (...) {
        // A change the engine could not write (a row's deleted mark) is
        // dropped, not written on the next move. Each repair is tried on its
        // own: one that fails must not keep the others from being made.
        data->discardChanges();
        const auto mark = [&](long record, bool deleted) {
            try {
                if (d4go(data, record) != 0 || (d4deleted(data) != 0) == deleted)
                    return;
                if ((deleted ? d4delete(data) : d4recall(data)) != 0 || d4unlock(data) != 0)
                    data->discardChanges();
            } catch (...) {
                data->discardChanges();
            }
        };
        for (const long record : oldRows)
            mark(record, false);
        const long after = d4recCount(data);
        for (long record = before + 1; record <= after; ++record)
            mark(record, true);
        throw;
    }
}

bool CArboLoader::seekPreferringLive(const Table* table, double key) const
{
    int rc = checkMove(d4seekDouble(table->data, key), table, QStringLiteral("seeking"));
    if (rc != 0)
        return false;
    const long first = d4recNoLow(table->data);
    for (; rc == 0; rc = checkMove(d4seekNextDouble(table->data, key), table, QStringLiteral("moving on in")))
        if (!d4deleted(table->data))
            return true;
    checkMove(d4go(table->data, first), table, QStringLiteral("going back to a record of"));
    return true;
}

void CArboLoader::readRecordNumbers(Table* table, FIELD4* numberField, const QString& tagName) const
{
    // Each move below reports through its own result: an error an earlier
    // caller left in the engine must not be taken for one of the numbering's.
    const int earlier = code4errorCode(m_db->cb, 0);
    DATA4* data = table->data;
    const QString what = QStringLiteral("numbering a record of");
    const long records = d4recCount(data);
    if (records < 0)
        checkMove(int(records), table, what);
    // A row the move should stand on but cannot be read raises: a number
    // taken without it would be one the table already holds. Only the end
    // of an order holding no row (no engine error with it) is no number.
    const auto standsOnRow = [&](int rc, bool endAllowed) {
        checkMove(rc, table, what);
        const int pending = code4errorCode(m_db->cb, -5);
        if (pending == 0 && rc == 0)
            return true;
        if (pending == 0 && endAllowed && rc == XbError::r4eof)
            return false;
        checkMove(pending != 0 ? pending : XbError::e4read, table, what);
        return false;
    };
    if (!table->numbered) {
        table->highest = 0;
        table->scannedRecords = 0;
        // A tag without a filter holds every row, deleted ones included: its
        // two ends hold the highest number. A filtered tag (the program's own
        // indexes leave deleted rows out) cannot tell; the rows are read.
        TAG4* tag = d4tag(data, Windows1252::encode(tagName).constData());
        code4errorCode(m_db->cb, 0); // a missing tag only means reading the rows
        const char* filter = tag ? t4filter(tag) : nullptr;
        if (tag && (!filter || !*filter)) {
            d4tagSelect(data, tag);
            // Each end is read as the cursor stands on it.
            if (standsOnRow(d4top(data), true))
                table->highest = qMax(table->highest, qint32(f4long(numberField)));
            if (standsOnRow(d4bottom(data), true))
                table->highest = qMax(table->highest, qint32(f4long(numberField)));
            table->scannedRecords = records;
        }
        table->numbered = true;
    }
    // Rows appended since, by this loader or any other: deleted or not,
    // their numbers are taken.
    for (long record = table->scannedRecords + 1; record <= records; ++record) {
        standsOnRow(d4go(data, record), false);
        table->highest = qMax(table->highest, qint32(f4long(numberField)));
    }
    table->scannedRecords = records;
    code4errorCode(m_db->cb, earlier);
}

qint32 CArboLoader::nextRecordNumber(Table* table, FIELD4* numberField, const QString& tagName) const
{
    readRecordNumbers(table, numberField, tagName);
    table->lastNumber = qMax(table->lastNumber, table->highest) + 1;
    return table->lastNumber;
}

qint32 CArboLoader::findDictionaryValue(Dictionary& dictionary, const QString& value,
                                        const QString& source, bool matchCase) const
{
    const Table* table = dictionary.table;
    DATA4* data = table->data;
    requireStorable(source, QStringLiteral("the dictionary"), value);
    selectTag(table, QStringLiteral("ByValue"));
    const QByteArray key = Windows1252::encode(Utility::FixedWidth(value, kDictionaryKeyWidth));
    qint32 sameLetters = 0;
    for (int rc = checkMove(d4seek(data, key.constData()), table, QStringLiteral("seeking")); rc == 0;
         rc = checkMove(d4seekNext(data, key.constData()), table, QStringLiteral("moving on in"))) {
        if (d4deleted(data))
            continue;
        const QString stored = readMemo(dictionary.value);
        if (stored == value)
            return readLong(dictionary.uid);
        if (sameLetters == 0 && stored.compare(value, Qt::CaseInsensitive) == 0)
            sameLetters = readLong(dictionary.uid);
    }
    if (matchCase)
        return 0;
    if (sameLetters != 0)
        return sameLetters;

    // Texts that differ in case lie apart in the tag's machine order: they
    // are found through the folded texts of the rows.
    const QString folded = value.toCaseFolded();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const long records = d4recCount(data);
        if (records < 0)
            checkMove(int(records), table, QStringLiteral("counting the records of"));
        for (long record = dictionary.foldedRecords + 1; record <= records; ++record) {
            checkMove(d4go(data, record), table, QStringLiteral("reading"));
            if (d4deleted(data))
                continue;
            const QString text = readMemo(dictionary.value).toCaseFolded();
            if (!dictionary.folded.contains(text))
                dictionary.folded.insert(text, record);
        }
        dictionary.foldedRecords = records;
        const auto found = dictionary.folded.constFind(folded);
        if (found == dictionary.folded.constEnd())
            return 0;
        checkMove(d4go(data, found.value()), table, QStringLiteral("reading"));
        if (!d4deleted(data) && readMemo(dictionary.value).compare(value, Qt::CaseInsensitive) == 0)
            return readLong(dictionary.uid);
        // The row was deleted or changed since it was taken in.
        dictionary.folded.clear();
        dictionary.foldedRecords = 0;
    }
    return 0;
}

void CArboLoader::requireStorable(const QString& source, const QString& what, const QString& text)
{
    Windows1252::requireStorable(text, source, what);
}

bool CArboLoader::isStorable(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && Windows1252::fromUnicode(c.unicode()) < 0)
            return false;
    return true;
}

int CArboLoader::checkMove(int result, const Table* table, const QString& what) const
{
    if (result >= 0)
        return result;
    const QString context = what + QLatin1Char(' ') + ProjectFiles::TableFileName(*m_db, table->alias);
    m_db->CheckError(result, context);
    // The engine reported no code of its own.
    throw ArbouError(-1, QStringLiteral("CArboDB"),
                     QStringLiteral("Error (") + QString::number(result) + QStringLiteral(") ") + context);
}

qint32 CArboLoader::readLong(FIELD4* field, qint32 absent)
{
    return field ? qint32(f4long(field)) : absent;
}

bool CArboLoader::readLogical(FIELD4* field)
{
    return field && f4true(field) != 0;
}

QString CArboLoader::readText(FIELD4* field)
{
    return field ? decodeStored(field->ptr(), field->length()) : QString();
}

QString CArboLoader::readTrimmed(FIELD4* field)
{
    return field ? decodeTrimmed(field->ptr(), field->length()) : QString();
}

QString CArboLoader::readMemo(FIELD4* field)
{
    if (!field)
        return QString();
    const QByteArray& bytes = memoBytes(field);
    return decodeStored(bytes.constData(), bytes.size());
}

QString CArboLoader::readMemoTrimmed(FIELD4* field)
{
    if (!field)
        return QString();
    const QByteArray& bytes = memoBytes(field);
    return decodeTrimmed(bytes.constData(), bytes.size());
}

QString CArboLoader::readDate(FIELD4* field)
{
    const QString value = readTrimmed(field);
    return value.isEmpty() ? CArboDate::EmptyDate : value;
}

void CArboLoader::assignLong(const Table* table, FIELD4* field, qint32 value) const
{
    checkMove(f4assignLong(field, value), table, QStringLiteral("assigning a number in"));
}

void CArboLoader::assignText(const Table* table, FIELD4* field, const QString& text) const
{
    if (field && !isStorable(text))
        requireStorable(Utility::ErrorSource(QStringLiteral("CArboLoader"), QStringLiteral("assignText")),
                        table->alias + CodeBase::FieldName(field), text);
    checkMove(CodeBase::AssignField(field, text), table, QStringLiteral("assigning text in"));
}

void CArboLoader::assignLogical(const Table* table, FIELD4* field, bool value) const
{
    assignText(table, field, value ? QStringLiteral("T") : QStringLiteral("F"));
}

void CArboLoader::assignSurety(const Table* table, FIELD4* field, QChar code) const
{
    const QChar stored = code == QLatin1Char('.') ? QLatin1Char(' ') : code;
    const QByteArray byte = Windows1252::encodeStored(
        QString(stored), Utility::ErrorSource(QStringLiteral("CArboLoader"), QStringLiteral("assignSurety")),
        table->alias + CodeBase::FieldName(field));
    checkMove(f4assignCharVB(field, static_cast<unsigned char>(byte.at(0))), table,
              QStringLiteral("assigning a surety in"));
}
