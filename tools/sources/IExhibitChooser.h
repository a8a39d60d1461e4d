#pragma once

#include <QtGlobal>

class IMainWindowServices;

// The chooser of an external image exhibit as Edit Exhibit Image Map uses
// it: LoadExhibits, ShowModal, then resultCode (1 OK, 2 Cancel, 0 neither)
// and RecNo. frmChooseExtImageExhibit is the window; tests put a fake in
// its place.
class IExhibitChooser
{
  public:
    virtual ~IExhibitChooser() = default;
    virtual void LoadExhibits(IMainWindowServices& window) = 0;
    virtual void ShowModal() = 0;
    virtual qint16 resultCode() const = 0;
    virtual qint32 RecNo() const = 0;
};
