#include "projectdb/dialogs/TagTypeListWidget.h"

#include <QListWidget>
#include <QScrollBar>

int TagTypeListWidget::Count() const
{
    return m_list ? m_list->count() : 0;
}

qint32 TagTypeListWidget::TagNumber(int index) const
{
    return m_list->item(index)->data(Qt::UserRole).toInt();
}

void TagTypeListWidget::SetSelected(int index, bool selected)
{
    m_list->item(index)->setSelected(selected);
}

void TagTypeListWidget::BeginChange()
{
    if (!m_list)
        return;
    m_top = m_list->verticalScrollBar()->value();
    m_updates = m_list->updatesEnabled();
    m_list->setUpdatesEnabled(false);
}

void TagTypeListWidget::EndChange()
{
    if (!m_list)
        return;
    m_list->verticalScrollBar()->setValue(m_top);
    m_list->setUpdatesEnabled(m_updates);
}
