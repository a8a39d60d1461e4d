#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// The image-map editor as its callers use it: create, SetPicture, LoadMapHTML
// (at most once, when there is map text), ShowModal, then resultCode and,
// for 1, MapHTML. frmAreaEditor is the window; tests of its callers put a
// fake in its place through IAreaDialogFactory.
class IAreaEditor
{
  public:
    // resultCode values.
    enum : qint16 { ResultNone = 0, ResultSave = 1, ResultCancel = 2 };

    virtual ~IAreaEditor() = default;
    // Raises an ArbouError when the picture cannot be read. False when it
    // is damaged (its data ends early) and the user chose not to open it.
    virtual bool SetPicture(const QString& path) = 0;
    virtual void LoadMapHTML(const QString& text) = 0;
    // Modal over the editor's owner; returns once it is hidden or closed.
    virtual void ShowModal() = 0;
    virtual qint16 resultCode() const = 0;
    virtual QString MapHTML() const = 0;
};
