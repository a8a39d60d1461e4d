#pragma once

#include "tools/sources/CAreaHandles.h"
#include "tools/sources/CImageMap.h"
#include "tools/sources/IAreaEditor.h"

#include <QDialog>

#include <functional>

class AreaPicture;
class IAreaDialogFactory;
class IUserQuestions;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;
class QStatusBar;

// "Image Map Editor": the rectangles of one picture's image map, drawn,
// moved and sized with the mouse (or one pixel at a time with the arrow
// keys, Ctrl growing and Alt shrinking the area), deleted and given their
// href, title and alt.
//
// A press on empty picture draws a new area; on an area it selects it and
// moves it; on a handle of the selected area it sizes it. Each change must
// leave the area inside the picture and at least 14 by 14 pixels, else the
// area keeps where it was. Every change, a new selection included, counts
// as a change of the map, so that closing the window asks "Save changes?".
//
// The window's placement is kept under "...\Windows\Area Editor".
class frmAreaEditor : public QDialog, public IAreaEditor
{
    Q_OBJECT

  public:
    // showHelp gets the file name of the help page F1 asks for.
    frmAreaEditor(IUserQuestions& questions, IAreaDialogFactory& dialogs,
                  std::function<void(const QString&)> showHelp, QWidget* owner = nullptr);
    ~frmAreaEditor() override;

    bool SetPicture(const QString& path) override;
    void LoadMapHTML(const QString& text) override;
    void ShowModal() override;
    qint16 resultCode() const override { return m_resultCode; }
    QString MapHTML() const override { return m_map.MapHTML(); }

    // Appends an area (selected when added); a refused one clears the status
    // line.
    bool AddArea(qint32 left, qint32 top, qint32 right, qint32 bottom);

    const CImageMap& Map() const { return m_map; }
    qsizetype SelectedArea() const { return m_selected; }
    bool Changed() const { return m_changed; }
    QString StatusText() const;

    // The close box and Esc: "Save changes?" when the map changed.
    void reject() override;

    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuAreas = nullptr;
    QAction* itmSave = nullptr;
    QAction* itmShowHTML = nullptr;
    QAction* itmCancel = nullptr;
    QAction* itmDelete = nullptr;
    QAction* itmEditProperties = nullptr;
    QWidget* picViewport = nullptr;
    AreaPicture* picExhibit = nullptr;
    QScrollBar* scrollV = nullptr;
    QScrollBar* scrollH = nullptr;
    QStatusBar* sb = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildMenus();
    void layoutViewport();
    void setStatus(const QString& text);
    // Status "COORDS=l, t, r, b".
    void showCoordinates(const AreaRect& rect);

    void selectArea(qsizetype index);
    // Repaints, shows the selected area's coordinates and marks the map
    // changed.
    void refresh();
    // The fitted rectangle for the selected area; False (area unchanged)
    // when refused.
    bool commitSelected(const AreaRect& rect);
    qsizetype areaAt(qint32 x, qint32 y) const;
    void updatePointer(qint32 x, qint32 y);

    void mousePressed(QPointF position, Qt::MouseButton button);
    void mouseMoved(QPointF position);
    void mouseReleased();
    bool arrowKey(const QKeyEvent* event);

    void saveAndClose();
    void cancelAndClose();
    void showHTML();
    void deleteArea();
    void editProperties();

    IUserQuestions& m_questions;
    IAreaDialogFactory& m_dialogs;
    std::function<void(const QString&)> m_showHelp;

    CImageMap m_map;
    CAreaHandles m_handles;
    QLabel* m_status = nullptr;

    qint16 m_resultCode = ResultNone;
    bool m_changed = false;
    bool m_shown = false;

    qsizetype m_selected = -1;
    int m_handleUnderMouse = -1;
    int m_dragMode = CAreaHandles::Move;
    AreaRect m_dragRect;
    qint32 m_lastX = 0;
    qint32 m_lastY = 0;
    bool m_creating = false;
    bool m_moving = false;
    bool m_resizing = false;
};
