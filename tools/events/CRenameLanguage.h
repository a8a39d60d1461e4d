#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class IMainWindowServices;

// Rename Language: gives a sentence language a new name throughout the
// data set, turning every "[L=OLD]" into "[L=NEW]" (exact case) in the
// sentence memos of the tag types, the event participants and the names.
// Arbo is told of the new name after a real run.
//
// A memo that already holds a block of the new language (in any case) is
// left as it is with a warning: renamed, it would hold two blocks of one
// language, which no reader of sentence memos accepts.
class CRenameLanguage
{
  public:
    static constexpr int kFrame = RenameLanguagePanel::Frame;

    struct Options {
        // The language as the list shows it, and the new name as typed;
        // both are upper-cased (and the new name trimmed) by the run.
        QString OldLanguage;
        QString NewLanguage;
    };

    explicit CRenameLanguage(IMainWindowServices& window);

    // Registers the runner and the panel's handlers.
    static void Register();

    // The top procedure: reads cmbRLLanguage and txtRLNewLanguage, runs and
    // refills the language lists.
    static void RunFromPanel(IMainWindowServices& window);
    // The change handler of txtRLNewLanguage: the text trimmed and in upper
    // case at once, the caret kept where it was.
    static void NewLanguageChanged(IMainWindowServices& window);

    // False when the options are refused (nothing done, no log).
    bool Run(const Options& options);

    qint32 TagTypes = 0, TagTypeSentencesChanged = 0;
    qint32 Participants = 0, ParticipantSentencesChanged = 0;
    qint32 Names = 0, NameSentencesChanged = 0;
    // The three counts of changed sentences together.
    qint32 Changed = 0;

  private:
    IMainWindowServices& m_window;
};
