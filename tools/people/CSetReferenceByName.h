#pragma once

#include "platform/xbase/XbApi.h"
#include "tools/people/PeoplePanels.h"

#include <QString>

class CArboDB;
class ToolRun;
class IMainWindowServices;

// Set Reference by Name: sets each person's Reference to a surname code
// followed by a given-name code. The codes come from two code files of
// "code<TAB>key" lines; each is loaded into a temporary indexed table beside
// the project ("UtilRef0" for surnames, "UtilRef1" for given names), so that
// every lookup is one seek. A name not in its file gets its first letter
// and fill characters.
class CSetReferenceByName
{
  public:
    static constexpr int kFrame = SetReferenceByNamePanel::Frame;

    struct Options {
        QString SurnameFile;
        QString GivenFile;
        // The fill character's box; "_" is used when it is empty.
        QString Filler;
    };

    explicit CSetReferenceByName(IMainWindowServices& window);

    // The top procedure: reads frame 10 and runs.
    static void RunFromPanel(IMainWindowServices& window);
    // "Choose File" of each code file.
    static void ChooseSurnameFile(IMainWindowServices& window);
    static void ChooseGivenFile(IMainWindowServices& window);

    // False when a code file is not named (nothing done, no log).
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 People = 0;
    qint32 Passed = 0;
    qint32 Changed = 0;

    // The temporary code table of file k (0 surnames, 1 given names).
    static QString TablePath(const CArboDB& db, int k);

  private:
    struct CodeTable {
        DATA4* data = nullptr;
        qint32 codeWidth = 0;
        qint32 keyWidth = 0;
        FIELD4* code = nullptr;
        FIELD4* key = nullptr;
    };

    // Loads code file k into its table; False when the file holds no codes
    // or keys (the run then ends without a walk).
    bool load(ToolRun& run, int k, const QString& path, QChar fill, CodeTable& table);
    // The code of a text: the found record's code, else fallback.
    static QString lookUp(CodeTable& table, const QString& text, const QString& fallback);

    IMainWindowServices& m_window;
};
