#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class IMainWindowServices;

// Export Sentences: writes the sentence memos of the data set's tag types
// to a sentence file, all languages or one, for Import Sentences to merge
// into another project. It writes no log and changes nothing in the
// project.
//
// The sentence file is plain Windows-1252 text with CR LF line ends and
// TAB-separated fields, nothing quoted:
//   line 1        "0", TAB, the source project (folder, prefix, "_.arbo")
//   one per tag   tag type number, TAB, group, TAB, name at the field's
//                 full width, TAB, the memo without its line breaks
// Tag types of the groups Father (2), Mother (3) and Parent (12) are left
// out. A TAB inside a name or memo is written as a blank, since it would
// give the line more than four fields, which ends any import.
class CExportSentences
{
  public:
    static constexpr int kFrame = ExportSentencesPanel::Frame;

    struct Options {
        // The file written; replaced when it exists.
        QString FileName;
        // One language, or "" for the memos as stored.
        QString Language;
    };

    explicit CExportSentences(IMainWindowServices& window);

    // Registers the runner.
    static void Register();
    // The top procedure: asks for the file ("Save Sentence Export As...",
    // offering the last sentence file), then reads cmbSRLanguage.
    static void RunFromPanel(IMainWindowServices& window);

    // Writes the file; false when the run ended with an error (shown).
    bool Run(const Options& options);

    // Tag type lines written by the last run.
    qint32 TagTypesWritten = 0;

  private:
    IMainWindowServices& m_window;
};
