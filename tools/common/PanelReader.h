#pragma once

#include "tools/common/ControlName.h"
#include "tools/common/IMainWindowServices.h"

#include <QString>
#include <QWidget>

// Finds the option controls a tool reads on its panel, by their declared
// names and kinds. A control that is missing or of another kind raises the
// one error of its top procedure: the number given (-1 unless said) from the
// source given, with the description given, where "{name}" stands for the
// control's name.
class PanelReader
{
  public:
    PanelReader(IMainWindowServices& window, QString source, QString missing, int number = -1);

    // Raises from "[frmMain.<procedure>]": "The panel has no control <name>."
    static PanelReader ForProcedure(IMainWindowServices& window, const QString& procedure);

    template <class T> T* operator()(const ControlName<T>& name) const
    {
        T* control = Optional(m_window, name);
        if (!control)
            raiseMissing(name.Text());
        return control;
    }

    // Null when the panel lacks the control: for the reads a tool goes on
    // without.
    template <class T> static T* Optional(IMainWindowServices& window, const ControlName<T>& name)
    {
        return qobject_cast<T*>(window.OptionControl(name.Text()));
    }

    IMainWindowServices& Window() const { return m_window; }

  private:
    [[noreturn]] void raiseMissing(const QString& name) const;

    IMainWindowServices& m_window;
    QString m_source;
    QString m_missing;
    int m_number;
};
