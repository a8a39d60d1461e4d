#include "tools/common/CEventList.h"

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
    return qint32(m_list->count() - 1);
}

qint32 CEventList::AddTag(const QString& name, qint32 typeNumber, bool checked)
{
    const QString trimmed = name.trimmed();
    const QString key = trimmed.left(15).leftJustified(15, QLatin1Char(' ')) + QLatin1Char('|');
    qint32 index = -1;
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
        FIELD4* dsid = db.GetField(alias + QStringLiteral("DSID"));
        for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
            if (d4deleted(data) || f4long(dsid) != db.DSID)
                continue;
            const long admin = f4long(group);
            if (admin == 2 || admin == 3 || admin == 12)
                continue;
            const QString text = CodeBase::FieldString(name).trimmed();
            if (!text.isEmpty())
                AddTag(text, qint32(f4long(number)), true);
        }
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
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
    state.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* from = m_list->item(i);
        auto* item = new QListWidgetItem(from->text(), &state);
        item->setData(Qt::UserRole, from->data(Qt::UserRole));
        item->setSelected(from->checkState() == Qt::Checked);
    }
    Preferences::SaveListState(keyPath, name, &state);
}
