#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class IMainWindowServices;

// Copy Custom Sentences: in every participant row and every name of the
// data set whose custom sentence memo has a block of the FROM language and
// none of the TO language, copies the FROM block's first entry into a new
// TO block, or (Move) renames the FROM block to TO. An existing TO block is
// never overwritten, and ENGLISH is always copied, never moved. Arbo is
// told of the TO language after a real run.
class CCopyCustomSentences
{
  public:
    static constexpr int kFrame = CopyCustomSentencesPanel::Frame;

    struct Options {
        // The languages as the lists show them.
        QString FromLanguage;
        QString ToLanguage;
        // "Move sentence (delete FROM version)".
        bool Move = false;
    };

    explicit CCopyCustomSentences(IMainWindowServices& window);

    // Registers the runner and the panel's handlers.
    static void Register();

    // The top procedure: reads cmbCCSSrcLang, cmbCCSDstLang and chkCCSMove.
    static void RunFromPanel(IMainWindowServices& window);
    // Choosing a FROM language: the Move box is offered unless it is
    // ENGLISH.
    static void FromLanguageChosen(IMainWindowServices& window);

    // False when the options are refused (nothing done, no log).
    bool Run(const Options& options);

    struct Counts {
        qint32 Rows = 0, WithCustom = 0, WithFrom = 0, WithTo = 0, Changed = 0;
    };
    Counts Events, Names;
    qint32 Changed = 0;

  private:
    IMainWindowServices& m_window;
};
