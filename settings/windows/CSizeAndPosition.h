#pragma once

#include <QString>

class QTableView;
class QWidget;

// Remembers where a window was and how big, in the current user's registry
// (HKEY_CURRENT_USER\<RegKey>\Window: Left, Top, Width, Height in twips and
// WindowState 0 normal, 1 minimized, 2 maximized), and puts it back on a
// screen that exists now (ScreenPlacement::KeepOnScreens): at least 1440 twips
// of the window stay inside that screen's width and height, and its title bar
// stays within reach, whatever screens it was saved on. Positions are those of
// the window's normal rectangle (its client area), whatever its state.
//
// A window makes one when it loads (RestoreWindow) and one when it closes
// (SavePosition). Every operation that reads or writes needs RegKey; without
// it they raise -1 "Registry Key not set" (source "CSizeAndPosition:" and the
// operation) before touching the window. Registry errors reach the caller.
class CSizeAndPosition
{
  public:
    QString RegKey;
    // Used when no position is saved; 0 means not set. Twips.
    float DefaultTop = 0;
    float DefaultLeft = 0;
    float DefaultHeight = 0;
    float DefaultWidth = 0;

    // Column widths (twips) of a grid under <RegKey>\Grid, ColWidth0, ...
    void RestoreGrid(QTableView* grid);
    void SaveGrid(const QTableView* grid);

    // Moves the window to the middle of the screen, keeping its size.
    void CenterOnScreen(QWidget* window);
    // The saved placement, or the default size centred on the screen when
    // none is saved.
    void RestoreWindow(QWidget* window, bool noMinimized);
    // The saved placement (defaults for what is not saved), kept on a
    // screen; only a sizable window takes the saved size, no larger than that
    // screen. A saved minimized state becomes normal with noMinimized.
    void RestorePosition(QWidget* window, bool noMinimized);
    void SavePosition(QWidget* window);

  private:
    void requireKey(const char* operation) const;
};
