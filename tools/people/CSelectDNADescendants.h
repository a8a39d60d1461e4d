#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

class IMainWindowServices;

// Select DNA Descendants: lists the people on a progenitor's Y-DNA line (he
// and his sons, their sons, ...) or mitochondrial line (she, all her
// children, her daughters' children, ...), and optionally stores one
// character in a chosen person flag field of each of them.
class CSelectDNADescendants
{
  public:
    static constexpr int kFrame = SelectDNADescendantsPanel::Frame;

    struct Options {
        qint32 Progenitor = 0;
        // "Y DNA" or "mtDNA", as the list shows it.
        QString DNAType = QStringLiteral("Y DNA");
        // 0 for "<Report Only>", else the 1-based flag field.
        qint32 FlagIndex = 0;
        // The text of the flag list ("<Report Only>" or the flag's label).
        QString FlagText = QStringLiteral("<Report Only>");
        QString FlagValue;
    };

    explicit CSelectDNADescendants(IMainWindowServices& window);

    // The top procedure: reads frame 44 and runs.
    static void RunFromPanel(IMainWindowServices& window);
    // The flag value box keeps its text upper case (caret and selection kept).
    static void FlagValueChanged(IMainWindowServices& window);

    // Lists (and marks) the line; False when the options are incomplete.
    bool Run(const Options& options);

    qint32 People = 0;

  private:
    IMainWindowServices& m_window;
};
