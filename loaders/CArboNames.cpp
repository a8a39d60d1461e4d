/*
 * Copies a person's names out of a name loader into rows held in memory, where they can be read
 * and edited by row and part. LoadNames moves the loader and AddCurrentName copies whatever name
 * it holds at that moment, so a loader must be set before either is called.
 */
#include "loaders/CArboNames.h"

#include "core/ArbouError.h"
#include "loaders/CArboNameLoader.h"
#include "projectdb/CArboDB.h"

#include <QStringList>

namespace
{
constexpr qint32 kInitialRows = 4;
constexpr qint32 kGrowth = 3;
} // namespace

CArboNames::CArboNames() : m_rows(kInitialRows) {}

void CArboNames::setDatabase(CArboDB* db)
{
    m_db = db;
    m_dataSet = db ? db->DSID : 0;
}

qint32 CArboNames::LoadNames(qint32 perNo)
{
    Clear();
    if (m_loader->LoadPrimaryName(perNo))
        AddCurrentName();
    m_loader->GoToTopByPerson(perNo);
    // The walk meets the primary name again, so rows flagged primary are passed over. For a person
    // without a primary name, row 0 is simply the first name walked.
    while (m_loader->GetNextPersonName())
        if (!m_loader->Primary)
            AddCurrentName();
    return m_count;
}

void CArboNames::AddCurrentName()
{
    // Growth comes before the row reference is taken, because resize may move the rows. With 4
    // rows and m_count 3, the storage becomes 7 rows and row 3 is filled.
    if (m_count == qint32(m_rows.size()) - 1)
        m_rows.resize(size_t(m_count + kGrowth + 1));
    Row& row = m_rows[size_t(m_count)];
    QStringList parts;
    m_loader->CopyNameParts(parts);
    for (size_t i = 0; i < row.parts.size(); ++i)
        row.parts[i] = parts[qsizetype(i)];
    row.styleId = m_loader->StyleID;
    row.alType = m_loader->ALType;
    row.recNo = m_loader->RecNo;
    ++m_count;
}

const CArboNames::Row& CArboNames::at(qint32 row) const
{
    if (row < 0 || row >= qint32(m_rows.size()))
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return m_rows[size_t(row)];
}

CArboNames::Row& CArboNames::at(qint32 row)
{
    return const_cast<Row&>(std::as_const(*this).at(row));
}

void CArboNames::checkPart(qint32 part)
{
    if (part < 0 || part >= 9)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
}

QString CArboNames::PartValue(qint32 row, qint32 part) const
{
    checkPart(part);
    return at(row).parts[size_t(part)];
}

void CArboNames::setPartValue(qint32 row, qint32 part, const QString& value)
{
    checkPart(part);
    at(row).parts[size_t(part)] = value;
}

QString CArboNames::FullSurname(qint32 row) const
{
    const Row& r = at(row);
    return r.parts[3].isEmpty() ? r.parts[4] : r.parts[3] + QLatin1Char(' ') + r.parts[4];
}
