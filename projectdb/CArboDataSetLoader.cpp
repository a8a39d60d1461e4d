#include "projectdb/CArboDataSetLoader.h"

#include "core/VbFormat.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"

CArboDataSetLoader::~CArboDataSetLoader()
{
    if (m_db && m_data)
        m_db->CloseTable(m_alias);
}

void CArboDataSetLoader::OpenTable(CArboDB& db)
{
    m_db = &db;
    const QString alias = db.NewAlias() + QLatin1Char('.');
    db.OpenTable(QStringLiteral("D"), alias);
    m_alias = alias;
    m_data = db.GetTable(alias);
    m_dsid = db.GetField(alias + QStringLiteral("DSID"));
    m_name = db.GetField(alias + QStringLiteral("DSName"));
    m_location = db.GetField(alias + QStringLiteral("DSLocation"));
    m_locked = db.GetField(alias + QStringLiteral("DSLocked"));
    m_comment = db.GetField(alias + QStringLiteral("DComment"));
}

// From a move's result on, on past deleted records; the end sets the flag.
void CArboDataSetLoader::skipDeleted(int rc)
{
    while (rc == 0 && d4deleted(m_data))
        rc = d4skip(m_data, 1);
    m_atEnd = rc != 0;
}

bool CArboDataSetLoader::GoToTop()
{
    skipDeleted(d4top(m_data));
    return !m_atEnd;
}

bool CArboDataSetLoader::GetNextDataSet()
{
    if (m_atEnd)
        return false;
    skipDeleted(0);
    if (m_atEnd)
        return false;
    ReadDataSetRecord();
    skipDeleted(d4skip(m_data, 1));
    return true;
}

bool CArboDataSetLoader::LoadDataSet(qint32 number)
{
    for (int rc = d4top(m_data); rc == 0; rc = d4skip(m_data, 1)) {
        if (f4long(m_dsid) == number && !d4deleted(m_data)) {
            ReadDataSetRecord();
            return true;
        }
    }
    return false;
}

void CArboDataSetLoader::ReadDataSetRecord()
{
    DSID = qint32(f4long(m_dsid));
    DSName = VbFormat::Trim(CodeBase::FieldString(m_name));
    DSLocation = CodeBase::FieldString(m_location);
    DSLocked = f4true(m_locked) != 0;
    DComment = CodeBase::MemoString(m_comment);
}
