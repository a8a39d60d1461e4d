#pragma once

#include <QString>
#include <QStringList>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Fills one option frame of the main window from top to bottom: label and
// field rows, check boxes, option buttons, lists and buttons, each control
// named as the window's rules name it (objectName, arrays as "name(i)") and
// registered with the callback. Layouts size everything from the fonts in
// use; the run button comes last, a fixed gap below the options.
class FramePanel
{
  public:
    using Register = void (*)(void* owner, QWidget* control);

    FramePanel(QGroupBox* frame, void* owner, Register reg);

    QComboBox* Combo(const QString& name, const QString& label, const QStringList& items = {});
    QLineEdit* Text(const QString& name, const QString& label);
    // A multi-line text box; a read-only one shows text set by the program,
    // on the button face with a vertical scroll bar.
    QPlainTextEdit* Memo(const QString& name, const QString& label, bool readOnly = true);
    QCheckBox* Check(const QString& name, const QString& caption, bool checked = false);
    QRadioButton* Option(const QString& name, const QString& caption, bool selected = false);
    QPushButton* Button(const QString& name, const QString& caption);
    // A list, behind its label when there is one.
    QListWidget* List(const QString& name, const QString& label = QString());
    QLabel* Label(const QString& name, const QString& text);
    // A check box with a combo box beside it.
    QComboBox* CheckWithCombo(const QString& checkName, const QString& caption, const QString& comboName,
                              const QStringList& items);
    // Several buttons side by side.
    void ButtonRow(const QStringList& names, const QStringList& captions);

    // Names the label of the last labelled row (handlers and logs read it).
    QLabel* NameLabel(const QString& name);

    // Opens a row whose controls stand side by side, behind the label when
    // there is one (named labelName when that is given); the controls added
    // until EndRow go into it, the first of them the label's buddy.
    void BeginRow(const QString& label = QString(), const QString& labelName = QString());
    void EndRow();

    // Opens an indented sub-frame without a border (registered when it has a
    // name); rows go into it until EndSub.
    QWidget* BeginSub(const QString& name = QString());
    void EndSub();

    // An invisible placeholder of the given height in twips (the place
    // another frame is laid over).
    QWidget* Placeholder(const QString& name, int heightTwips);

    // The run button "cmds(index)", after a gap of 300 twips.
    QPushButton* RunButton(int index, const QString& caption, bool enabled);

    // Gives the control a fixed-pitch face of the size in use; width holds
    // that many characters when it is above 0.
    static void FixedPitch(QWidget* control, int width = 0);

    // Gives the rest of the frame's height to the last control added.
    void StretchLast();
    void Finish();

  private:
    QFormLayout* form();
    void add(QWidget* control, const QString& label);
    void reg(QWidget* control, const QString& name);

    QGroupBox* m_frame;
    void* m_owner;
    Register m_register;
    QBoxLayout* m_outer;
    QBoxLayout* m_current;
    QFormLayout* m_form = nullptr;
    QBoxLayout* m_row = nullptr;
    QLabel* m_rowLabel = nullptr;
    QLabel* m_lastLabel = nullptr;
    QWidget* m_last = nullptr;
    bool m_stretched = false;
};
