#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>
#include <array>

class IMainWindowServices;

// Capitalize Names: turns the chosen parts of every name of the people of
// the data set who pass the flag filter into conventional capitalization,
// taking the exception lists' spellings where they hold the part and the
// word rule (with the surname prefixes and particles) otherwise. Names are
// rewritten through the name loader, so their derived fields follow.
class CCapitalizeNames
{
  public:
    static constexpr int kFrame = CapitalizeNamesPanel::Frame;
    static constexpr int kParts = 7;

    struct Options {
        // By name part index: Title, Prefix, Given, PreSurname, Surname,
        // Suffix, OtherName.
        std::array<bool, kParts> Parts{true, true, true, true, true, true, true};
        // Only parts whose letters are all upper case.
        bool AllUppercaseOnly = true;
    };

    explicit CCapitalizeNames(IMainWindowServices& window);

    static void RunFromPanel(IMainWindowServices& window);

    // Confirms, then walks, logs and counts; False when the user cancelled.
    bool Run(const Options& options);

    // The new text of one name part (index 0 to 6), or the part itself when
    // the rules leave it alone.
    static QString CapitalizedPart(int index, const QString& part, bool allUppercaseOnly);

    qint32 People = 0;
    qint32 PeopleFiltered = 0;
    qint32 Names = 0;
    qint32 NamesChanged = 0;

  private:
    IMainWindowServices& m_window;
};
