#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

class IMainWindowServices;

// Set Birth Order: numbers the children of each couple 1, 2, 3 ... in the
// order of their birth sort dates and stores the number in BirthOrder. A
// couple is numbered only when it has at most 32 children and every one has
// a birth sort date; otherwise it is reported and left as it is. The main
// window's flag filter chooses the parents.
class CSetBirthOrder
{
  public:
    static constexpr int kFrame = SetBirthOrderPanel::Frame;

    explicit CSetBirthOrder(IMainWindowServices& window);

    static void RunFromPanel(IMainWindowServices& window);
    // Asks nothing; walks, logs and counts.
    void Run();

    qint32 People = 0;
    qint32 PeoplePassed = 0;
    qint32 Couples = 0;
    qint32 CouplesMissingDates = 0;
    qint32 CouplesWithDates = 0;
    qint32 Children = 0;
    qint32 ChildrenRight = 0;
    qint32 ChildrenWrong = 0;
    qint32 Changes = 0;

  private:
    IMainWindowServices& m_window;
};
