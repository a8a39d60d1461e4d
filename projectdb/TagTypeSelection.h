#pragma once

#include <QtGlobal>

// A multi-select list of tag types as CArboTagTypes::PreselectTags changes
// it: items in list order, each carrying a tag type number.
class TagTypeSelection
{
  public:
    virtual ~TagTypeSelection() = default;

    virtual int Count() const = 0;
    // The tag type number of the item at index (0-based).
    virtual qint32 TagNumber(int index) const = 0;
    virtual void SetSelected(int index, bool selected) = 0;

    // Around a run of changes: a list on screen remembers its top item and
    // stays hidden from BeginChange, and shows again at that item after
    // EndChange.
    virtual void BeginChange() {}
    virtual void EndChange() {}
};
