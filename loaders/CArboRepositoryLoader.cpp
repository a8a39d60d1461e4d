/*
 * Walks the rows of W for one source number and, for each link, seeks the row of R whose record
 * number equals the link's RNumber. OpenTable must run first, as it binds the tables and fields;
 * GoToTop then sets the key, and GetNextRepository delivers one joined pair per call through the
 * public members. LoadPrimaryRepository uses that same walk, while LoadRepository works on R
 * alone.
 */
#include "loaders/CArboRepositoryLoader.h"

#include "projectdb/CArboDB.h"

namespace
{

const QString kByRecNo = QStringLiteral("BYRECNO");

} // namespace

void CArboRepositoryLoader::OpenTable(CArboDB& db)
{
    beginOpen(db);
    m_w = openLoaderTable(QStringLiteral("W"));
    selectTag(m_w, QStringLiteral("BYMNUMBER"));
    m_mNumber = requiredField(m_w, QStringLiteral("MNumber"));
    m_rNumber = requiredField(m_w, QStringLiteral("RNumber"));
    m_reference = requiredField(m_w, QStringLiteral("Reference"));
    m_primary = requiredField(m_w, QStringLiteral("Primary"));

    m_r = openLoaderTable(QStringLiteral("R"));
    selectTag(m_r, kByRecNo);
    m_abbrev = requiredField(m_r, QStringLiteral("Abbrev"));
    m_name = requiredField(m_r, QStringLiteral("Name"));
    m_address = requiredField(m_r, QStringLiteral("Address"));
    m_rNote = requiredField(m_r, QStringLiteral("RNote"));
    m_rPerNo = requiredField(m_r, QStringLiteral("RPerNo"));
    m_recNo = requiredField(m_r, QStringLiteral("RecNo"));
    m_isPicked = requiredField(m_r, QStringLiteral("IsPicked"));
    m_refId = optionalField(m_r, QStringLiteral("Ref_ID"));
    m_walk = Walk{};
}

void CArboRepositoryLoader::ReadLinkRecord()
{
    MNumber = readLong(m_mNumber);
    RNumber = readLong(m_rNumber);
    Reference = readTrimmed(m_reference);
    Primary = readLogical(m_primary);
}

void CArboRepositoryLoader::ReadRepositoryRecord()
{
    Abbrev = readTrimmed(m_abbrev);
    Name = readMemoTrimmed(m_name);
    Address = readLong(m_address);
    RNote = readMemoTrimmed(m_rNote);
    RPerNo = readLong(m_rPerNo);
    RecNo = readLong(m_recNo);
    IsPicked = readLogical(m_isPicked);
    if (m_r->dsid) {
        // RecNo must already be read here, because both branches use it for RefID.
        DSID = readLong(m_r->dsid);
        RefID = readLong(m_refId, RecNo);
    } else {
        DSID = 0;
        RefID = RecNo;
    }
}

void CArboRepositoryLoader::GoToTop(qint32 sourceNumber)
{
    startKeyWalk(m_w, m_walk, sourceNumber);
}

bool CArboRepositoryLoader::GetNextRepository()
{
    while (skipToQualifying(m_w, m_walk, RecordFilter::Live)) {
        ReadLinkRecord();
        // The link is read first because RNumber is the seek key. When the seek fails, the link
        // fields are already replaced while the repository fields still hold the previous row, so
        // use them together only after a true return.
        const bool found = seekQualifying(m_r, kByRecNo, RNumber, RecordFilter::Live);
        if (found)
            ReadRepositoryRecord();
        // The walk moves on before returning, so the next call starts at the following link.
        advance(m_w, m_walk);
        if (found)
            return true;
    }
    return false;
}

bool CArboRepositoryLoader::LoadPrimaryRepository(qint32 sourceNumber)
{
    // This restarts the shared walk, so calling it inside a GetNextRepository loop loses that
    // loop's place.
    GoToTop(sourceNumber);
    while (GetNextRepository()) {
        if (Primary)
            return true;
    }
    return false;
}

bool CArboRepositoryLoader::LoadRepository(qint32 repositoryNumber)
{
    if (!seekQualifying(m_r, kByRecNo, repositoryNumber, RecordFilter::Live))
        return false;
    ReadRepositoryRecord();
    return true;
}
