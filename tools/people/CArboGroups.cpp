/*
 * Splits the people into connected groups by spreading a one-character code from a start person to
 * all relatives that can be reached. The group field doubles as the visited mark: only people who
 * still hold "0" are taken up, so FindAllGroups resets the field before it searches. It then picks
 * start persons, lets FindGroup spread the code and turns groups that are too small into orphans.
 * OpenTables must run first, with GroupField already set, since the other methods use its table
 * and field pointers. The person table's current record is shared: seekPerson moves it, and
 * isUngrouped and writeCode act on it.
 */
#include "tools/people/CArboGroups.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"

namespace
{
// Neither character occurs in kCodes, so a group code cannot be mistaken for "not grouped" or
// "orphan".
const QChar kUngrouped = QLatin1Char('0');
const QChar kOrphan = QLatin1Char('O');
} // namespace

void CArboGroups::OpenTables(CArboDB& db, CLogFile& log)
{
    m_db = &db;
    LogFile = &log;
    db.OpenTable(QStringLiteral("e"), QStringLiteral("E"));
    m_e = db.GetTable(QStringLiteral("E"));
    db.SelectTag(QStringLiteral("E.EVBYPER"));
    m_ePer = db.GetField(QStringLiteral("E.EPer"));
    m_eGNum = db.GetField(QStringLiteral("E.GNum"));

    // The event and its tag type are looked up record by record; the tag
    // type's group decides whether the event is a marriage.
    db.OpenTable(QStringLiteral("g"), QStringLiteral("G"));
    m_g = db.GetTable(QStringLiteral("G"));
    db.SelectTag(QStringLiteral("G.ByRecNo"));
    m_gRecNo = db.GetField(QStringLiteral("G.RecNo"));
    m_gPer1 = db.GetField(QStringLiteral("G.Per1"));
    m_gPer2 = db.GetField(QStringLiteral("G.Per2"));
    m_gEType = db.GetField(QStringLiteral("G.EType"));
    db.OpenTable(QStringLiteral("t"), QStringLiteral("T"));
    m_t = db.GetTable(QStringLiteral("T"));
    db.SelectTag(QStringLiteral("T.EVTBYNUM"));
    m_tNumber = db.GetField(QStringLiteral("T.ETypeNum"));
    m_tAdmin = db.GetField(QStringLiteral("T.Admin"));

    db.OpenTable(QStringLiteral("f"), QStringLiteral("F"));
    m_f = db.GetTable(QStringLiteral("F"));
    m_fParent = db.GetField(QStringLiteral("F.Parent"));
    m_fChild = db.GetField(QStringLiteral("F.Child"));
    // Both tags are kept because collect switches between them: by parent to find children, by
    // child to find parents.
    m_byParent = db.GetTag(QStringLiteral("F.BYPARENT"));
    m_byChild = db.GetTag(QStringLiteral("F.BYCHILD"));

    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    m_p = db.GetTable(QStringLiteral("p"));
    m_pGroup = db.GetField(QStringLiteral("p.") + GroupField);
    m_pPerNo = db.GetField(QStringLiteral("p.Per_No"));
    // This order serves seekPerson, and it keeps walks steady while the group field is being
    // written, because that field is not the key.
    CArboDB::SelectTableTag(m_p, db.PersonTablePerNoIndex);
}

bool CArboGroups::isUngrouped() const
{
    return CodeBase::FieldString(m_pGroup).trimmed() == QString(kUngrouped);
}

// Writes to whatever person record is current, so the caller must have positioned the table.
void CArboGroups::writeCode(QChar code)
{
    m_db->CheckError(CodeBase::AssignField(m_pGroup, QString(code)), QStringLiteral("setting the group"));
}

bool CArboGroups::seekPerson(qint32 person)
{
    // The seek returns 0 only on an exact match; a position on the next higher number counts as
    // not found.
    return d4seekDouble(m_p, person) == 0 && !d4eof(m_p);
}

void CArboGroups::ResetGroupFlag()
{
    qint32 reset = 0;
    if (m_db->RecordCount(QStringLiteral("p")) > 0) {
        int rc = d4top(m_p);
        for (; rc == 0 && !d4eof(m_p); rc = d4skip(m_p, 1)) {
            // Records with person number 0 are neither reset nor counted, and FindAllGroups does
            // not start from them either.
            if (f4long(m_pPerNo) == 0)
                continue;
            // A field that already holds "0" is left unwritten.
            if (CodeBase::FieldString(m_pGroup) != QString(kUngrouped))
                writeCode(kUngrouped);
            ++reset;
        }
        m_db->CheckWalkEnd(rc, m_p);
    }
    LogFile->LineOut(QStringLiteral("Reset ") + GroupField + QStringLiteral(" Flag (") + QString::number(reset) +
                     QStringLiteral(" records)"));
}

// On a full stack nothing is stored and the overflow is remembered for the closing log lines.
bool CArboGroups::push(qint32 person)
{
    if (m_stackCount >= kStackLimit) {
        m_overflow = true;
        return false;
    }
    m_stack[m_stackCount++] = person;
    return true;
}

// Pushes the relatives of one kind without looking at their group; FindGroup sorts out those
// already coded when it takes them off.
void CArboGroups::collect(int step, qint32 person)
{
    switch (step) {
    case Children: {
        d4tagSelect(m_f, m_byParent);
        qint32 children = 0;
        int rc = d4seekDouble(m_f, person);
        // The seek lands on the first record of the parent and the walk goes on while the key
        // stays the same. Children beyond kMostChildren are not collected.
        for (; rc == 0 && !d4eof(m_f) && f4long(m_fParent) == person && children < kMostChildren;
             rc = d4skip(m_f, 1)) {
            if (const qint32 child = f4long(m_fChild); child != 0) {
                if (!push(child))
                    return;
                ++children;
            }
        }
        m_db->CheckWalkEnd(rc, m_f);
        break;
    }
    case Parents: {
        d4tagSelect(m_f, m_byChild);
        int rc = d4seekDouble(m_f, person);
        for (; rc == 0 && !d4eof(m_f) && f4long(m_fChild) == person; rc = d4skip(m_f, 1)) {
            if (const qint32 parent = f4long(m_fParent); parent != 0) {
                push(parent);
                if (m_stackCount >= kStackLimit) {
                    m_overflow = true;
                    return;
                }
            }
        }
        m_db->CheckWalkEnd(rc, m_f);
        break;
    }
    case Spouses: {
        int rc = d4seekDouble(m_e, person);
        for (; rc == 0 && !d4eof(m_e) && f4long(m_ePer) == person; rc = d4skip(m_e, 1)) {
            const qint32 event = f4long(m_eGNum);
            // An event or tag type that cannot be found passes over this record only; the walk
            // through the person's other events goes on.
            if (d4seekDouble(m_g, event) != 0 || d4eof(m_g) || f4long(m_gRecNo) != event)
                continue;
            const qint32 type = f4long(m_gEType);
            if (d4seekDouble(m_t, type) != 0 || d4eof(m_t) || f4long(m_tNumber) != type ||
                f4long(m_tAdmin) != kMarriageGroup)
                continue;
            qint32 other = 0;
            // Takes the other principal: with principals 12 and 30, person 12 yields 30 and person
            // 30 yields 12. Someone linked to the event without being a principal yields nobody.
            if (f4long(m_gPer1) == person)
                other = f4long(m_gPer2);
            else if (f4long(m_gPer2) == person)
                other = f4long(m_gPer1);
            else
                continue;
            if (other != 0) {
                push(other);
                if (m_stackCount >= kStackLimit) {
                    m_overflow = true;
                    return;
                }
            }
        }
        m_db->CheckWalkEnd(rc, m_e);
        break;
    }
    default:
        break;
    }
}

// A depth-first search in which each frame goes through children, parents and spouses, alternating
// between collecting one kind and visiting what was collected. The start person is not marked here
// at the outset but gets the code when a relative leads back: from parent 1, child 2 is marked,
// then 2's parents lead to 1, and the result is 2.
qint32 CArboGroups::FindGroup(qint16 depth, qint32 person)
{
    if (m_stackCount >= kStackLimit)
        return 0;
    DepthMax = std::max(DepthMax, depth);
    std::vector<Frame> frames;
    frames.push_back(Frame{person, depth});
    const QChar code(CurrentGroup);
    while (true) {
        // This reference dies as soon as a frame is pushed or popped, which is why those branches
        // copy what they need first and then leave the loop pass at once.
        Frame& f = frames.back();
        if (!f.collected) {
            if (f.step == Done) {
                const qint32 result = f.total;
                frames.pop_back();
                if (frames.empty())
                    return result;
                frames.back().sum += result;
                continue;
            }
            if (m_stackCount >= kStackLimit) {
                ++f.step;
                continue;
            }
            // The entries from base to top belong to this step. Deeper frames work above top and
            // restore their own base, so the slice is intact when control returns here.
            f.base = m_stackCount;
            collect(f.step, f.person);
            f.top = m_stackCount;
            f.next = f.base;
            f.sum = 0;
            f.collected = true;
            continue;
        }
        if (f.next < f.top) {
            const qint32 relative = m_stack[f.next++];
            if (!seekPerson(relative) || !isUngrouped())
                continue;
            // The code is written before the relatives are searched; otherwise parent and child
            // would lead to each other without end.
            writeCode(code);
            m_marked.append(d4recNo(m_p));
            f.sum += 1;
            // A spouse belongs to the same generation and does not deepen the search; children and
            // parents add one.
            const qint16 next = f.step == Spouses ? f.depth : qint16(f.depth + 1);
            // With the stack full the relative stays marked and counted, but the search does not
            // go on from there.
            if (m_stackCount >= kStackLimit)
                continue;
            DepthMax = std::max(DepthMax, next);
            frames.push_back(Frame{relative, next});
            continue;
        }
        StackMax = qint16(std::max<qint32>(StackMax, m_stackCount));
        // Gives the step's entries back once all of them have been visited.
        m_stackCount = f.base;
        f.total += f.sum;
        ++f.step;
        f.collected = false;
    }
}

void CArboGroups::FindAllGroups(qint32 orphanGroupSize)
{
    m_overflow = false;
    ResetGroupFlag();
    qint32 group = 0;
    qint32 lastStart = 0;
    qint32 orphans = 0;
    while (true) {
        ++group;
        // The next start person: the first ungrouped one from the last start.
        bool found = false;
        // Everybody before the last start already has a code, so the scan resumes there instead of
        // at the top.
        int rc = lastStart == 0 ? d4top(m_p) : (seekPerson(lastStart) ? 0 : XbError::r4eof);
        for (; rc == 0 && !d4eof(m_p); rc = d4skip(m_p, 1)) {
            if (f4long(m_pPerNo) != 0 && isUngrouped()) {
                found = true;
                break;
            }
        }
        m_db->CheckWalkEnd(rc, m_p);
        if (group > kCodes.size()) {
            // Only when somebody is left without a group.
            if (found)
                LogFile->LineOut(QStringLiteral("Too many groups (") + QString::number(kCodes.size() + 1) +
                                 QStringLiteral(")"));
            break;
        }
        if (!found)
            break;
        CurrentGroup = kCodes.at(group - 1).unicode();
        const QChar code(CurrentGroup);
        // The number is read before FindGroup, which moves the person table to other records.
        lastStart = f4long(m_pPerNo);
        m_marked.clear();
        qint32 size = FindGroup(0, lastStart);
        // A size of 0 means no relative could be marked, so the start person is still without a
        // code and forms a group of one.
        if (size == 0 && seekPerson(lastStart)) {
            writeCode(code);
            m_marked.append(d4recNo(m_p));
            size = 1;
        }
        if (size > orphanGroupSize) {
            LogFile->LineOut(QStringLiteral("Group '") + code + QStringLiteral("' contains ") + QString::number(size) +
                             QStringLiteral(" people"));
            continue;
        }
        // Exactly the records marked in this pass hold the current code.
        for (const qint32 record : m_marked) {
            d4go(m_p, record);
            writeCode(kOrphan);
            ++orphans;
        }
        // An orphan group gives its code back, so the next group uses it. With an orphan size of
        // 2, a group of two becomes "O" and a group of three keeps its code.
        --group;
    }
    LogFile->LineOut(QStringLiteral("Orphans (Group '") + kOrphan + QStringLiteral("') contains ") +
                     QString::number(orphans) + QStringLiteral(" people"));
    if (m_overflow) {
        LogFile->LineOut(QStringLiteral("Internal stack exceeded; results are incomplete."));
        LogFile->LineOut(QStringLiteral("DepthMax=") + QString::number(DepthMax));
        LogFile->LineOut(QStringLiteral("StackMax=") + QString::number(StackMax));
        LogFile->LineOut(QStringLiteral("StackLim=") + QString::number(kStackLimit));
    }
}
