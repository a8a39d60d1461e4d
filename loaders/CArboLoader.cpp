#include "loaders/CArboLoader.h"

#include "core/ArbouError.h"
#include "core/VbFormat.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/Arbo_Utilities.h"
#include "projectdb/CArboDB.h"
#include "values/CArboDate.h"

#include <algorithm>

CArboLoader::~CArboLoader()
{
    if (!m_db)
        return;
    for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it) {
        if (!(*it)->data || !(*it)->closeOnRelease)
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
    CArboDB::SelectTableTag(table->data, tagName);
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

qint32 CArboLoader::nextRecordNumber(Table* table, FIELD4* numberField, const QString& tagName,
                                     bool byDataSet) const
{
    if (!table->numbered) {
        table->lastNumber = Arbo_Utilities::GetLastKeyValue(table->data, numberField, tagName,
                                                            byDataSet ? table->dsid : nullptr, m_dataSet);
        m_db->CheckError(0, QStringLiteral("numbering a record of ") + table->alias);
        table->numbered = true;
    }
    return ++table->lastNumber;
}

int CArboLoader::checkMove(int result, const Table* table, const QString& what) const
{
    if (result >= 0)
        return result;
    const QString context = what + QLatin1Char(' ') + table->alias;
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
    return field ? CodeBase::FieldString(field) : QString();
}

QString CArboLoader::readTrimmed(FIELD4* field)
{
    return VbFormat::Trim(readText(field));
}

QString CArboLoader::readMemo(FIELD4* field)
{
    return field ? CodeBase::MemoString(field) : QString();
}

QString CArboLoader::readMemoTrimmed(FIELD4* field)
{
    return VbFormat::Trim(readMemo(field));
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
    checkMove(CodeBase::AssignField(field, text), table, QStringLiteral("assigning text in"));
}

void CArboLoader::assignLogical(const Table* table, FIELD4* field, bool value) const
{
    assignText(table, field, value ? QStringLiteral("T") : QStringLiteral("F"));
}

void CArboLoader::assignSurety(const Table* table, FIELD4* field, QChar code) const
{
    const QChar stored = code == QLatin1Char('.') ? QLatin1Char(' ') : code;
    checkMove(f4assignCharVB(field, stored.unicode()), table, QStringLiteral("assigning a surety in"));
}
