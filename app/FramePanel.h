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
    QPlainTextEdit* Memo(const QString& name, const QString& label);
    QCheckBox* Check(const QString& name, const QString& caption, bool checked = false);
    QRadioButton* Option(const QString& name, const QString& caption, bool selected = false);
    QPushButton* Button(const QString& name, const QString& caption);
    QListWidget* List(const QString& name);
    QLabel* Label(const QString& name, const QString& text);
    // A check box with a combo box beside it.
    QComboBox* CheckWithCombo(const QString& checkName, const QString& caption, const QString& comboName,
                              const QStringList& items);
    // Several buttons side by side.
    void ButtonRow(const QStringList& names, const QStringList& captions);

    // Opens a sub-frame without a border; rows go into it until EndSub.
    QWidget* BeginSub(const QString& name);
    void EndSub();

    // An invisible placeholder of the given height in twips (the place
    // another frame is laid over).
    QWidget* Placeholder(const QString& name, int heightTwips);

    // The run button "cmds(index)", after a gap of 300 twips.
    QPushButton* RunButton(int index, const QString& caption, bool enabled);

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
    QWidget* m_last = nullptr;
    bool m_stretched = false;
};
