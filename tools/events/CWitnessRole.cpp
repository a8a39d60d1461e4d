/*
 * Moves an event's participants from the roles of one tag type to those of another, in the role
 * field and in the role references within sentences and memos. OpenTable must come first: it binds
 * a separate cursor that reading and writing use and that the destructor closes. RemapRoles seeks
 * the event's records, loads each through ReadWitness and writes the new values; RemapRoleCodes
 * works only on the text and map it is given.
 */
#include "tools/events/CWitnessRole.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tools/events/CRoleMap.h"
#include "tools/events/SentenceTools.h"

#include <QRegularExpression>

namespace
{
const QString kPrincipalRole = QStringLiteral("00001");
const QString kWitnessRole = QStringLiteral("00002");
// Ends a reference that has already been changed, in place of "]", so that a later pair of the map
// does not change it again.
const QString kMark = QStringLiteral(":R]");

// Replaces every reference "[R", at most one character but a line break,
// ":", roleID, suffix with the same opening, newRole and newSuffix. The
// role IDs are taken literally.
QString replaceReferences(const QString& text, const QString& roleID, const QString& suffix,
                          const QString& newRole, const QString& newSuffix)
{
    const QRegularExpression pattern(QStringLiteral("(\\[R[^\\r\\n]?:)") +
                                     QRegularExpression::escape(roleID + suffix));
    QString out;
    qsizetype from = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        out += m.captured(1) + newRole + newSuffix;
        from = m.capturedEnd();
    }
    // A match is never empty, so 0 means that nothing matched.
    if (from == 0)
        return text;
    return out + text.mid(from);
}
} // namespace

CWitnessRole::~CWitnessRole()
{
    if (m_db && m_data) {
        // An exception leaving a destructor would end the program, so none may get out.
        try {
            m_db->CloseTable(m_alias);
        } catch (...) {
            // Closing after an error of the run: the run reports that error.
        }
    }
}

void CWitnessRole::OpenTable(CArboDB& db)
{
    m_db = &db;
    m_dsid = db.DSID;
    m_alias = db.NewAlias();
    db.OpenTable(QStringLiteral("E"), m_alias);
    m_data = db.GetTable(m_alias);
    const QString prefix = m_alias + QStringLiteral(".");
    m_ePer = db.GetField(prefix + QStringLiteral("EPer"));
    m_dsidField = db.GetFieldIfExists(prefix + QStringLiteral("DSID"));
    m_gNum = db.GetField(prefix + QStringLiteral("GNum"));
    m_sentence = db.GetField(prefix + QStringLiteral("WSentence"));
    m_role = db.GetField(prefix + QStringLiteral("Role"));
    // Null when the table lacks the field, like m_dsidField; the uses test for it and skip the
    // memo or the data set filter.
    m_memo = db.GetFieldIfExists(prefix + QStringLiteral("WitMemo"));
}

void CWitnessRole::ReadWitness()
{
    m_person = qint32(f4long(m_ePer));
    m_event = qint32(f4long(m_gNum));
    m_sentenceText = CodeBase::MemoString(m_sentence).trimmed();
    m_roleText = CodeBase::FieldString(m_role).trimmed();
    m_memoText = m_memo ? CodeBase::MemoString(m_memo).trimmed() : QString();
}

void CWitnessRole::write(FIELD4* field, const QString& text, const QString& what)
{
    SentenceTools::WriteMemo(*m_db, field, text,
                             what + QStringLiteral(" of the participant of event ") +
                                 QString::number(m_event));
}

void CWitnessRole::RemapRoles(qint32 eventNumber, const CRoleMap& map, qint32 principal1, qint32 principal2)
{
    const QString context = QStringLiteral("[CWitnessRole.RemapRoles]");
    // The seeks below follow the selected tag, so it is chosen first.
    CArboDB::SelectTableTag(m_data, QStringLiteral("BYGNUM"));
    bool visited = false;
    for (int rc = m_db->CheckError(d4seekDouble(m_data, eventNumber), context); rc == 0;
         rc = m_db->CheckError(d4seekNextDouble(m_data, eventNumber), context)) {
        // Set before the filters, as the seek has placed the cursor even when the record is then
        // skipped.
        visited = true;
        if (d4deleted(m_data))
            continue;
        if (m_dsidField && qint32(f4long(m_dsidField)) != m_dsid)
            continue;
        ReadWitness();
        const bool other = m_person != principal1 && m_person != principal2;
        const CRoleMapItem* item = map.Find(m_roleText);
        // A role with a pair follows it, whoever holds it. A role missing from the map goes by
        // person: either principal gets "00001", anyone else "00002".
        const QString newRole = item ? item->TagOutRole : (other ? kWitnessRole : kPrincipalRole);
        if (newRole != m_roleText)
            write(m_role, newRole, QStringLiteral("the role"));
        if (!m_sentenceText.isEmpty() && m_sentenceText.contains(QStringLiteral("[R")))
            write(m_sentence, RemapRoleCodes(m_sentenceText, map), QStringLiteral("the sentence"));
        if (m_memo && !m_memoText.isEmpty() && m_memoText.contains(QStringLiteral("[R")))
            write(m_memo, RemapRoleCodes(m_memoText, map), QStringLiteral("the memo"));
    }
    // The engine writes a changed record when the cursor leaves it.
    if (visited)
        m_db->CheckError(d4skip(m_data, 1), context);
}

// Works in two passes so that pairs may swap roles. With 00003 to 00004 and 00004 to 00003,
// "[R:00003] [R:00004]" becomes "[R:00004:R] [R:00003:R]", and the second pass takes the marks
// off. Without marks, both references would end as 00003.
QString CWitnessRole::RemapRoleCodes(const QString& text, const CRoleMap& map)
{
    QString result = text;
    const QList<CRoleMapItem>& items = map.Items();
    for (const CRoleMapItem& item : items)
        if (item.TagInRole != item.TagOutRole)
            result = replaceReferences(result, item.TagInRole, QStringLiteral("]"), item.TagOutRole, kMark);
    for (const CRoleMapItem& item : items) {
        // Pairs with the same new role share their marks: the first of them clears all, and the
        // loop can stop once none is left.
        if (!result.contains(kMark))
            break;
        if (item.TagInRole != item.TagOutRole)
            result = replaceReferences(result, item.TagOutRole, kMark, item.TagOutRole, QStringLiteral("]"));
    }
    return result;
}
