#pragma once

#include "tools/reports/ReportPanels.h"

#include <QString>

#include <functional>

class CArboFindReplace;
class IMainWindowServices;

// Find and Replace: finds, and in replace mode changes, text in one field of
// the Find and Replace catalogue (and in the fields chained to it), over
// every record of the current data set in the order of the field's index
// tag. Stored dates are matched on their display text and stored back as
// dates; packed fields are matched part by part. One log line per record
// whose value matches.
class CFindAndReplace
{
  public:
    // The frame of its panel.
    static constexpr int kFrame = FindAndReplacePanel::Frame;

    struct Options {
        // The field list's text: a catalogue row with a list text.
        QString Field;
        // Replace All (true) or Find All (false).
        bool Replace = false;
        // The find text as typed (never escape-processed) and the
        // replacement as typed (read in replace mode only).
        QString FindText;
        QString ReplaceText;
        bool WholeField = false;
        bool UsePattern = false;
        bool MatchCase = false;
        bool WholeWord = false;
        // Date rows: store text the date parser reads as a regular date; and
        // for name and event dates, copy the stored date to the sort date.
        bool ConvertDate = true;
        bool CopyToSortDate = true;
        // The tag filter: a tag type number (0: none), its list text and the
        // group word ("Events", "Names").
        qint32 TagType = 0;
        QString TagText;
        QString TagGroup;
        // The context line written under each hit of the fields that ask for
        // it: tag kind letter, the tag's record number and the subject
        // person; the tag context text of the factory's loaders when empty.
        std::function<QString(const QString& kind, qint32 recNo, qint32 subject)> TagContext;
    };

    explicit CFindAndReplace(IMainWindowServices& window);

    // The top procedure of the two buttons: reads frame 9 and runs.
    static void RunFromPanel(IMainWindowServices& window, bool replace);
    // The field list's choice: shows the tag list of the chosen field, if
    // any, with the label "In:".
    static void FieldChosen(IMainWindowServices& window);
    // Match case and pattern matching only without whole-field matching;
    // whole words only without either. Values are never changed.
    static void EnableOptions(IMainWindowServices& window);

    // The replacement after its escapes: "\\" a backslash, "\n" CR LF, "\r"
    // CR, "\t" TAB; a backslash before anything else stays.
    static QString ProcessEscapes(const QString& text);

    // Checks the options (a catalogue field and a find text that is not
    // blank), then walks, logs and counts; False when refused.
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 Records = 0;
    qint32 TagRecords = 0;
    qint32 Hits = 0;
    qint32 ConvertedDates = 0;
    qint32 TruncatedDates = 0;
    // Changes refused because the code page cannot hold the new text.
    qint32 Skipped = 0;

  private:
    IMainWindowServices& m_window;
};
