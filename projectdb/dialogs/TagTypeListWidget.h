#pragma once

#include "projectdb/TagTypeSelection.h"

class QListWidget;

// A list widget as CArboTagTypes::PreselectTags sees it: each item carries
// its tag type number as item data (Qt::UserRole). While the selection
// changes the list does not repaint, and afterwards it is back at the scroll
// position it had. A null list has no items.
class TagTypeListWidget : public TagTypeSelection
{
  public:
    explicit TagTypeListWidget(QListWidget* list) : m_list(list) {}

    int Count() const override;
    qint32 TagNumber(int index) const override;
    void SetSelected(int index, bool selected) override;
    void BeginChange() override;
    void EndChange() override;

  private:
    QListWidget* m_list;
    int m_top = 0;
    bool m_updates = true;
};
