#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>
#include <QStringList>
#include <array>

class IMainWindowServices;

// Capitalize Places: turns the chosen parts of the packed place memo of
// every live place record into conventional capitalization, taking the place
// exception list's spelling where it holds the part. The phone number and
// the latitude and longitude are never changed. Only projects that keep the
// ten place parts packed in the place table's memo (structure 4) have
// anything for it to work on.
class CCapitalizePlaces
{
  public:
    static constexpr int kFrame = CapitalizePlacesPanel::Frame;
    static constexpr int kParts = 10;

    struct Options {
        // By place part: 0 addressee, 1 detail, 2 city, 3 county, 4 state,
        // 5 country, 6 postal code, 9 temple (7 phone and 8 latitude and
        // longitude are ignored).
        std::array<bool, kParts> Parts{false, true, true, true, true, true, true, false, false, true};
        bool AllUppercaseOnly = true;
    };

    explicit CCapitalizePlaces(IMainWindowServices& window);

    static void RunFromPanel(IMainWindowServices& window);

    // Confirms, then walks, logs and counts; False when the user cancelled
    // or the run ended in an error.
    bool Run(const Options& options);

    // The ten parts of a packed place (each ended by "$!&"; missing ones
    // empty), and the two ways of putting them together again.
    static QStringList UnpackPlace(const QString& packed);
    static QString JoinPlace(const QStringList& parts);
    static QString PackPlace(const QStringList& parts);
    // The new text of one part, or the part when the rules leave it alone.
    static QString CapitalizedPart(const QString& part, bool allUppercaseOnly);

    qint32 PlacesRead = 0;
    qint32 PlacesChanged = 0;

  private:
    IMainWindowServices& m_window;
};
