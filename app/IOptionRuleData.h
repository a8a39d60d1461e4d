#pragma once

#include <QString>

// What the option enabling rules read of the main window besides its
// controls: whether a project is open, the current tool, and the lookups
// that exist once a project has been opened. The main window implements it;
// tests fake it.
class IOptionRuleData
{
  public:
    virtual ~IOptionRuleData() = default;

    virtual bool ProjectIsOpen() const = 0;
    // Frame index of the current tool; -1 for none.
    virtual int CurrentFrame() const = 0;

    // True while the name and place style lists wait to be filled for the
    // open project; LoadStyleCombos(true) fills them and clears it.
    virtual bool StylesNeedLoading() const = 0;
    virtual void LoadStyleCombos(bool load) = 0;

    // The Find and Replace field catalogue entry keyed by the text of the
    // field list entry; false when there is none.
    virtual bool FindReplaceField(const QString& key, bool& isDateField, QString& contentField,
                                  QString& tableSuffix) const = 0;
    // ClearValue of the Set Person Field entry at the 1-based position;
    // false when there is none.
    virtual bool PersonFieldClearValue(int position, QString& clearValue) const = 0;
    // The tag-type group of a tag type number in the open data set; -1 when
    // it is not known.
    virtual int TagGroup(int tagType) const = 0;
};
