/*
 * Builds, reorders and saves a tag list that lives in the bound list box: the row is the order,
 * the check state the choice and the user data the tag type number. SetListBox comes first; names
 * are then added with number 0, LoadTagTypes fills in the numbers and drops rows still at 0, and
 * CopyTagData turns the rows into arrays indexed by type and by position. AddTag finds a row
 * through m_tagNames, a text index that is not touched when rows move or go, so names are added
 * before that happens.
 */
#include "tools/common/CEventList.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbApi.h"
#include "projectdb/CArboDB.h"
#include "settings/Preferences.h"
#include "settings/windows/OptionBinding.h"

#include <QListWidget>

const QStringList CEventList::DefaultTags = {
    QStringLiteral("Name-Var"),  QStringLiteral("Birth"),     QStringLiteral("Baptism"),
    QStringLiteral("Adoption"),  QStringLiteral("Education"), QStringLiteral("Graduation"),
    QStringLiteral("Milit-Beg"), QStringLiteral("Milit-End"), QStringLiteral("Occupation"),
    QStringLiteral("Marriage"),  QStringLiteral("Name-Marr"), QStringLiteral("Divorce"),
    QStringLiteral("Census"),    QStringLiteral("Residence"), QStringLiteral("Will"),
    QStringLiteral("Death"),     QStringLiteral("Burial"),    QStringLiteral("Note")};

CEventList::CEventList() : TagNames(size_t(kMaxTagType) + 1)
{
    // 0 is a valid position, so "not listed" needs -1 and not the zeros the array starts with.
    TagSequence.fill(-1);
}

CEventList::~CEventList() = default;

void CEventList::SetListBox(QListWidget* list)
{
    m_list = list;
    m_list->clear();
    m_tagNames.clear();
}

qint32 CEventList::appendEntry(const QString& name, bool checked)
{
    auto* item = new QListWidgetItem(name, m_list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, 0);
    const qint32 index = qint32(m_list->count() - 1);
    if (index <= kMaxTagType)
        TagSelected[size_t(index)] = checked;
    return index;
}

qint32 CEventList::AddTag(const QString& name, qint32 typeNumber, bool checked)
{
    const QString trimmed = name.trimmed();
    // Names are compared by their first 15 characters, case included; "Birth" becomes five
    // letters, ten blanks and "|", 16 in all.
    const QString key = trimmed.left(15).leftJustified(15, QLatin1Char(' ')) + QLatin1Char('|');
    qint32 index = -1;
    if (!m_list)
        throw ArbouError(-1, QStringLiteral("[CEventList.AddTag]"), QStringLiteral("No tag list is bound."));
    // Only whole slots count: a key found across two slots is no match.
    for (qsizetype at = m_tagNames.indexOf(key); at >= 0; at = m_tagNames.indexOf(key, at + 1)) {
        if (at % 16 == 0) {
            index = qint32(at / 16);
            break;
        }
    }
    if (index < 0) {
        m_tagNames += key;
        index = appendEntry(trimmed, checked);
    }
    // A row that already has a number belongs to another tag type of the same name, so this one
    // gets a row of its own; a row just made has 0 and is kept.
    if (m_list->item(index)->data(Qt::UserRole).toInt() != 0)
        index = appendEntry(trimmed, checked);
    m_list->item(index)->setData(Qt::UserRole, typeNumber);
    return index;
}

void CEventList::LoadTagOrder(const QString& keyPath, const QString& name)
{
    const QString key = keyPath + QLatin1Char('\\') + name;
    const qint32 count = Preferences::QueryUserValue(key, QStringLiteral("Count")).toInt();
    for (qint32 i = 0; i < count; ++i) {
        const QString value = Preferences::QueryUserValue(key, QString::asprintf("%03d", i)).toString();
        if (value.isEmpty())
            break;
        // "Birth|1|" splits into name and mark, while the older "1Birth" has no bar and yields one
        // piece, its mark being the first character.
        const QStringList pieces = value.split(QLatin1Char('|'));
        if (pieces.size() > 1)
            AddTag(pieces.at(0), 0, pieces.at(1) == QLatin1String("1"));
        else
            AddTag(value.mid(1), 0, value.startsWith(QLatin1Char('1')));
    }
}

void CEventList::AddDefaultTags()
{
    for (const QString& tag : DefaultTags)
        AddTag(tag, 0, true);
}

void CEventList::LoadTagTypes(CArboDB& db)
{
    const QString alias = db.NewAlias() + QLatin1Char('.');
    try {
        db.OpenTable(QStringLiteral("T"), alias);
        db.SelectTag(alias + QStringLiteral("EVTBYNAM"));
        DATA4* data = db.GetTable(alias);
        FIELD4* group = db.GetField(alias + QStringLiteral("Admin"));
        FIELD4* name = db.GetField(alias + QStringLiteral("ETypeName"));
        FIELD4* number = db.GetField(alias + QStringLiteral("ETypeNum"));
        // Older structures keep one data set and no DSID.
        FIELD4* dsid = db.GetFieldIfExists(alias + QStringLiteral("DSID"));
        int rc = d4top(data);
        for (; rc == 0; rc = d4skip(data, 1)) {
            // The null check comes before f4long, so without a DSID field records are taken
            // whatever the data set; continue still runs the d4skip.
            if (d4deleted(data) || (dsid && f4long(dsid) != db.DSID))
                continue;
            const long admin = f4long(group);
            if (admin == 2 || admin == 3 || admin == 12)
                continue;
            const QString text = CodeBase::FieldString(name).trimmed();
            // The check mark given here counts only for new rows: a listed name keeps the mark it
            // was loaded with and just gains the number.
            if (!text.isEmpty())
                AddTag(text, qint32(f4long(number)), true);
        }
        db.CheckWalkEnd(rc, data);
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
        // Going from the last row up, a removal does not shift the rows still to be looked at;
        // takeItem hands over ownership, hence the delete.
        for (int i = m_list->count() - 1; i >= 0; --i) {
            if (m_list->item(i)->data(Qt::UserRole).toInt() == 0)
                delete m_list->takeItem(i);
        }
    } catch (...) {
        db.CloseTable(alias);
        throw;
    }
    db.CloseTable(alias);
}

void CEventList::SaveTagOrder(const QString& keyPath, const QString& name) const
{
    // The list state marks selected items; here the mark is the check mark.
    QListWidget state;
    // In the default single selection mode each newly selected item would clear the one before,
    // and one mark at most would be saved.
    state.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* from = m_list->item(i);
        auto* item = new QListWidgetItem(from->text(), &state);
        item->setData(Qt::UserRole, from->data(Qt::UserRole));
        item->setSelected(from->checkState() == Qt::Checked);
    }
    Preferences::SaveListState(keyPath, name, &state);
}

void CEventList::CopyTagData()
{
    const QString source = QStringLiteral("CEventList:CopyTagData");
    TagSequence.fill(-1);
    const qint32 count = m_list ? qint32(m_list->count()) : 0;
    if (count > kMaxTagType + 1)
        throw ArbouError(-1, source,
                         QStringLiteral("The tag list holds ") + QString::number(count) +
                             QStringLiteral(" tags; at most ") + QString::number(kMaxTagType + 1) +
                             QStringLiteral(" have a place"));
    for (qint32 i = 0; i < count; ++i) {
        const QListWidgetItem* item = m_list->item(i);
        const qint32 type = item->data(Qt::UserRole).toInt();
        // The type is used as an array index just below, so it is tested first; earlier rows have
        // been copied by then.
        if (type > kMaxTagType || type < 0)
            throw ArbouError(-1, source,
                             QStringLiteral("Tag type ") + QString::number(type) + QStringLiteral(" for '") +
                                 item->text() + QStringLiteral("' exceeds max (") +
                                 QString::number(kMaxTagType) + QStringLiteral(")"));
        // Two entries of one type number: the lower one wins.
        TagSequence[size_t(type)] = qint16(i);
        TagSelected[size_t(i)] = item->checkState() == Qt::Checked;
    }
}

void CEventList::MoveCurrent(bool down)
{
    if (!m_list)
        return;
    const int row = m_list->currentRow();
    if (row < 0 || (!down && row == 0) || (down && row >= m_list->count() - 1))
        return;
    // The item moves whole: text, check mark and type number.
    QListWidgetItem* item = m_list->takeItem(row);
    // The target counts rows after the removal: with row 2 of 0 to 4 moving down, takeItem leaves
    // 0 to 3 and inserting at 3 puts it behind its old successor.
    const int to = down ? row + 1 : row - 1;
    m_list->insertItem(to, item);
    m_list->setCurrentRow(down ? to : -1);
}

void CEventList::CheckAll(bool checked)
{
    if (!m_list)
        return;
    // Updates are held back so that the list does not repaint for each changed row.
    m_list->setUpdatesEnabled(false);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_list->setCurrentRow(-1);
    m_list->setUpdatesEnabled(true);
}
