/*
 * Walks the parent-child links of table F and copies each link into the public variables, from
 * which relationship types, primary children and DNA lines are worked out. A walk starts with
 * GoToTop on the selected index tag and continues with GetNextParentChild until it returns false.
 * All walks share one cursor and one walk state, so starting another ends the one in progress.
 */
#include "loaders/CArboParentChildLoader.h"

#include "core/Utility.h"
#include "loaders/SuretyCode.h"
#include "projectdb/CArboDB.h"

#include <QSet>
#include <vector>

namespace
{

const QString kByRecNo = QStringLiteral("ByRecNo");
const QString kByParent = QStringLiteral("ByParent");

} // namespace

void CArboParentChildLoader::OpenTable(CArboDB& db)
{
    beginOpen(db);
    m_f = openLoaderTable(QStringLiteral("F"));
    m_child = requiredField(m_f, QStringLiteral("Child"));
    m_parent = requiredField(m_f, QStringLiteral("Parent"));
    m_pType = requiredField(m_f, QStringLiteral("PType"));
    m_recNo = requiredField(m_f, QStringLiteral("RecNo"));
    m_primary = requiredField(m_f, QStringLiteral("Primary"));
    m_pNote = requiredField(m_f, QStringLiteral("PNote"));
    m_pSure = requiredField(m_f, QStringLiteral("PSure"));
    m_fSure = requiredField(m_f, QStringLiteral("FSure"));
    m_walk = Walk{};
}

void CArboParentChildLoader::setIndexTag(const QString& tagName)
{
    m_indexTag = tagName;
    selectTag(m_f, tagName);
}

void CArboParentChildLoader::ReadParentChildRecord()
{
    Child = readLong(m_child);
    Parent = readLong(m_parent);
    PType = readLong(m_pType);
    RecNo = readLong(m_recNo);
    Primary = readLogical(m_primary);
    PNote = readMemo(m_pNote);
    PSure = readText(m_pSure);
    FSure = readText(m_fSure);
    DSID = readLong(m_f->dsid);
}

void CArboParentChildLoader::ClearParentChild()
{
    Child = 0;
    Parent = 0;
    PType = 0;
    RecNo = 0;
    Primary = false;
    PNote.clear();
    DSID = 0;
}

bool CArboParentChildLoader::GoToTop(qint32 key)
{
    // The key is matched against whichever tag is selected, so the caller must have chosen the tag
    // first.
    startKeyWalk(m_f, m_walk, key);
    return !m_walk.atEnd();
}

bool CArboParentChildLoader::GetNextParentChild()
{
    if (!skipToQualifying(m_f, m_walk, RecordFilter::Live))
        return false;
    ReadParentChildRecord();
    // The cursor moves on only after the fields are copied, so the public variables describe the
    // link just returned.
    advance(m_f, m_walk);
    return true;
}

// Leaves PType, Primary, PNote, DSID and the sureties as an earlier read set them.
bool CArboParentChildLoader::GetNextParentChildBrief()
{
    if (!skipToQualifying(m_f, m_walk, RecordFilter::Live))
        return false;
    Child = readLong(m_child);
    Parent = readLong(m_parent);
    RecNo = readLong(m_recNo);
    advance(m_f, m_walk);
    return true;
}

qint32 CArboParentChildLoader::GetRelationshipType(qint32 parent, qint32 child)
{
    setIndexTag(kByParent);
    GoToTop(parent);
    while (GetNextParentChild()) {
        if (Child == child) {
            m_relationFound = true;
            return PType;
        }
    }
    return -1;
}

QString CArboParentChildLoader::SuretyString() const
{
    return SuretyCode::Build(PSure, QString(), QString(), QString(), FSure);
}

void CArboParentChildLoader::SetSurety(qint32 linkNumber, const QString& code)
{
    // The code is checked before anything changes. Positions 0 and 4 are the two written below,
    // matching where SuretyString puts PSure and FSure.
    SuretyCode::RequireWritable(
        code, Utility::ErrorSource(QStringLiteral("CArboParentChildLoader"), QStringLiteral("SetSurety")),
        {0, 4});
    ClearParentChild();
    if (!seekQualifying(m_f, kByRecNo, linkNumber, RecordFilter::DataSetOrShared))
        return;
    assignSurety(m_f, m_pSure, code.at(0));
    assignSurety(m_f, m_fSure, code.at(4));
    writeRecord(m_f);
}

// Expects the parent tag to be selected already, as GetDNADescendants does; the person is the key
// of the walk.
CSetLong CArboParentChildLoader::GetPrimaryChildren(qint32 person)
{
    CSetLong children;
    GoToTop(person);
    while (GetNextParentChild()) {
        if (Primary)
            children.Add(Child);
    }
    return children;
}

QString CArboParentChildLoader::PersonSex(qint32 person)
{
    // A person not found gives a blank, which matches neither "M" nor "F", so the line is not
    // followed through them.
    if (!seekQualifying(m_person, m_db->PersonTablePerNoIndex, person, RecordFilter::DataSet))
        return QStringLiteral(" ");
    return readText(m_personSex);
}

CSetLong CArboParentChildLoader::GetDNADescendants(qint32 person, qint16 dnaKind)
{
    CSetLong line;
    setIndexTag(kByParent);
    m_relationFound = false;

    m_person = openLoaderTable(QStringLiteral("$"));
    // Closes the person table on every way out, exceptions included. Errors from closing are
    // swallowed because one leaving a destructor would end the program.
    struct CloseAfter {
        CArboParentChildLoader& loader;
        ~CloseAfter()
        {
            try {
                loader.closeLoaderTable(loader.m_person);
            } catch (...) {
            }
        }
    } closeAfter{*this};
    selectTag(m_person, m_db->PersonTablePerNoIndex);
    m_personSex = requiredField(m_person, QStringLiteral("Sex"));

    // Depth first without recursion, each person's children gathered before
    // any of them is followed; a person met again is neither listed nor
    // followed again.
    QSet<qint32> listed;
    // Returns true only the first time a person is met, which also keeps a loop in the links from
    // running forever.
    auto list = [&](qint32 p) {
        if (listed.contains(p))
            return false;
        listed.insert(p);
        line.Add(p);
        return true;
    };
    struct Step {
        CSetLong children;
        qint32 next = 0;
    };
    std::vector<Step> path;
    if (list(person))
        path.push_back({GetPrimaryChildren(person), 0});
    while (!path.empty()) {
        // This reference is invalid once path grows, so the child is taken from it before any
        // push_back and it is not used afterwards.
        Step& step = path.back();
        if (step.next >= step.children.Count()) {
            path.pop_back();
            continue;
        }
        const qint32 child = step.children.Item(step.next++);
        const QString sex = PersonSex(child);
        // Kind 0 follows sons and leaves daughters out; any other kind follows daughters and lists
        // the rest without following them. If person 1 has son 2 and daughter 3, kind 0 lists 1
        // and 2, while kind 1 lists all three but goes on only through 3. The starting person is
        // listed whatever their sex.
        const bool follow = dnaKind == 0 ? sex == QLatin1String("M") : sex == QLatin1String("F");
        if (follow) {
            if (list(child))
                path.push_back({GetPrimaryChildren(child), 0});
        } else if (dnaKind != 0) {
            list(child);
        }
    }
    return line;
}
