#pragma once

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/XbApi.h"
#include "tools/common/CEvent.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class CArboCrossIndex;
class CArboDB;
class CLogFile;
class QListWidget;
class ToolRun;

// The ordered, checkable tag list of Set Sort Dates, kept by the main window
// while a project is open, and the estimation of missing sort dates from it.
// Each entry of the bound list box is a tag name, its check mark and its tag
// type number (item data; 0 while no tag type of the data set matches it);
// its position is its estimation sequence.
//
// Estimation: every person's names and the events in which the person is a
// principal are gathered; those without a usable sort date whose tag is
// checked get one that keeps them in list order, after the parents' births
// plus 12 years, after every dated record of a tag no later in the list and
// after the other principal's birth. Checked or not, dated records serve as
// references.
//
// The saved form is a list state (Preferences::SaveListState) in which the
// "|1|"/"|0|" mark is the check mark; entries of the older form, "1" or "0"
// followed by the name, are read too.
class CEventList
{
  public:
    // The default tags, added checked where they are not listed.
    static const QStringList DefaultTags;
    // Tag type numbers and list positions run from 0 to this.
    static constexpr qint32 kMaxTagType = 8191;
    static constexpr qint32 kItems = 256;

    CEventList();
    ~CEventList();
    CEventList(const CEventList&) = delete;
    CEventList& operator=(const CEventList&) = delete;

    // Binds the list box and empties it.
    void SetListBox(QListWidget* list);
    QListWidget* ListBox() const { return m_list; }

    // Adds the saved entries in saved order with their check marks (type
    // number 0). An empty or missing entry ends the reading. Reads only.
    void LoadTagOrder(const QString& keyPath, const QString& name);
    void AddDefaultTags();
    // Gives every listed name the type number of the data set's tag type of
    // that name, appends the data set's other tag types (relationship groups
    // left out) in name order, checked, and removes the entries that match no
    // tag type.
    void LoadTagTypes(CArboDB& db);
    // Writes the list state under keyPath\name, the check marks as its marks.
    void SaveTagOrder(const QString& keyPath, const QString& name) const;

    // The entry of the name: a new last entry when the name is not listed,
    // or when its entry already carries a type number; then its type number
    // is set. Returns the entry's position.
    qint32 AddTag(const QString& name, qint32 typeNumber, bool checked);

    // Fills TagSequence and TagSelected from the list as shown. A type
    // number outside 0 to 8191, or more entries than positions, raises.
    void CopyTagData();

    // The panel's buttons. Move Up and Move Down work on the current entry
    // (nothing without one, nor past either end); only Move Down keeps the
    // moved entry current, so repeated presses keep moving it.
    void MoveCurrent(bool down);
    // Checks (or clears) every entry and leaves none current.
    void CheckAll(bool checked);

    // --- Estimation -----------------------------------------------------------
    bool LogOnly = false;
    // One summary line per changed person instead of one line per estimate.
    bool LogChangesByPerson = false;
    // Estimates made in the run, written or not.
    qint32 TotalChanges = 0;
    // Names and events skipped because their tag type is not listed; only
    // the caller resets it.
    qint32 BadTypes = 0;

    // Position of each tag type number, -1 when not listed.
    std::array<qint16, kMaxTagType + 1> TagSequence{};
    // Check mark and text of each position.
    std::array<bool, kMaxTagType + 1> TagSelected{};
    std::vector<QString> TagNames;

    // Keeps the project, log and cross index for the run and opens the
    // person ("p"), name ("n") and event ("g") tables; the caller closes
    // them.
    void OpenTables(CArboDB& db, CLogFile& log, CArboCrossIndex& crossIndex);
    // The run: the tag order lines, then every person of the data set in
    // person-number order, logged and (unless LogOnly) written. An error
    // ends the walk and reaches the caller unchanged; what was written stays.
    void ProcessAllPeople(ToolRun& run);

    // The " I:" lines of the current person's items.
    QString FormatItems() const;
    // 1 January 100 when the person or the date is missing. Moves the person
    // table's cursor.
    QDate GetBirthDate(qint32 personNumber);
    qint16 AddPersonNames(qint32 personNumber);
    qint16 AddPersonEvents(qint32 personNumber);
    void SetItemDates(CEvent& item, FIELD4* dateField, FIELD4* sortDateField);
    // Estimates the current person's items; the "*C:" lines (or the
    // person's summary line).
    QString EstimateSortDates(qint32 personNumber);

    // The current person's items, for tests.
    qint32 ItemCount() const { return m_itemCount; }
    const CEvent& Item(qint32 i) const { return m_items.at(size_t(i)); }

  private:
    qint32 appendEntry(const QString& name, bool checked);
    void processPerson(qint32 personNumber);
    // Frees what a run kept (items, births, shown texts).
    void releaseRunState();
    // AddPersonNames and AddPersonEvents: the person's names or events, from
    // the record the person's number seeks on the table's selected tag.
    qint16 addPersonItems(CEvent::Kind kind, qint32 personNumber);
    QString tagName(const CEvent& item) const;
    // The tag name padded to the log's column, kept per position for the run.
    const QString& paddedTagName(const CEvent& item);
    // True when EstimateSortDates will estimate at least one item.
    bool hasItemToEstimate() const;
    // Raises where FormatItems would, without building its text.
    void checkItemDates() const;
    // FormatItems, keeping each item's shown date for its "*C:" line.
    void appendItems(QString& text);
    QString shownActualDate(qint32 i) const;
    // "dd MMM yyyy" in the run's locale, its parts kept as made.
    QString showDate(const QDate& date);
    void writeSortDate(const CEvent& item);
    void check(int result, const QString& what) const;

    CArboDB* m_db = nullptr;
    CLogFile* m_log = nullptr;
    CArboCrossIndex* m_crossIndex = nullptr;
    qint32 m_dataSet = 0;
    DATA4* m_p = nullptr;
    DATA4* m_n = nullptr;
    DATA4* m_g = nullptr;
    TAG4* m_pPerNo = nullptr;
    TAG4* m_nByPerson = nullptr;
    TAG4* m_nByRecNo = nullptr;
    TAG4* m_gByPer1 = nullptr;
    TAG4* m_gByPer2 = nullptr;
    TAG4* m_gByRecNo = nullptr;
    struct Fields {
        FIELD4 *pDSID, *pPerNo, *pBirth, *pFather, *pMother;
        FIELD4 *nDSID, *nDate, *nSrtDate, *nRecNo, *nAlType, *nPrimary;
        FIELD4 *gDSID, *gPer1, *gPer2, *gEDate, *gSrtDate, *gRecNo, *gEType;
    } m_f{};

    std::vector<CEvent> m_items;
    // The shown dates of the current person's items, once appendItems has
    // made them.
    std::vector<QString> m_shownDates;
    bool m_shownDatesValid = false;
    qint32 m_itemCount = 0;
    // Birth dates found by person number in this run (Julian day, 0 not yet
    // looked up): the person table is read, never written, by a run.
    std::vector<qint32> m_births;
    size_t m_birthsLimit = 0;
    std::vector<QString> m_paddedTagNames;
    struct DateParts {
        QLocale locale;
        std::array<QString, 13> months;
        std::array<QString, 32> days;
        std::vector<QString> years;
    };
    std::unique_ptr<DateParts> m_dateParts;
    qint32 m_undated = 0;
    qint32 m_changes = 0;

    QListWidget* m_list = nullptr;
    // 16-character slots, one per entry made for a new name: the name's
    // first 15 characters padded with blanks, then "|".
    QString m_tagNames;
};
