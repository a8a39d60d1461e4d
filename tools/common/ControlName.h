#pragma once

#include <QString>

class QWidget;

// The name of one option control on the main window's tool panels, with the
// kind of widget it is. The panel creates the control under this name, the
// enabling rules and the saved options find it by it, and the tool reads it
// through it (PanelReader), so each name is written once, in its family's
// panel header (tools/<family>/<Family>Panels.h). Controls of an array are
// named "name(index)", as the panels' rules have always named them.
template <class T> class ControlName
{
  public:
    using Widget = T;

    constexpr explicit ControlName(const char* base, int index = -1) : m_base(base), m_index(index) {}

    QString Text() const
    {
        const QString base = QString::fromLatin1(m_base);
        return m_index < 0 ? base : base + QLatin1Char('(') + QString::number(m_index) + QLatin1Char(')');
    }
    operator QString() const { return Text(); }

  private:
    const char* m_base;
    int m_index;
};

// A control array: array(i) names its element i.
template <class T> class ControlArray
{
  public:
    constexpr explicit ControlArray(const char* base) : m_base(base) {}

    constexpr ControlName<T> operator()(int index) const { return ControlName<T>(m_base, index); }

  private:
    const char* m_base;
};

class QPushButton;

// The run button of each frame, "cmds(frame)".
inline constexpr ControlArray<QPushButton> cmds{"cmds"};
