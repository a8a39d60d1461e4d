#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "tools/common/ControlName.h"

class FramePanel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The Standard Options frame (frmLog), below every tool's frame.
namespace StandardOptionsPanel
{
inline constexpr ControlName<QCheckBox> chkLogOnly{"chkLogOnly"};
inline constexpr ControlName<QPushButton> cmdSetFlagFilter{"cmdSetFlagFilter"};
inline constexpr ControlName<QLineEdit> txtFlagFilter{"txtFlagFilter"};
} // namespace StandardOptionsPanel

// The option frames of the main window: one frame per tool (frmFunctions,
// indexes 0 to 48, and the empty 99), each with its run button (cmds), the
// shared "Standard Options" frame (frmLog) and "Report Options" frame
// (frmReportOptions). Every control the enabling rules read or set is here,
// found by the name the rules use ("cmbAMNStyle", "chkSurToSuf(0)").
//
// The frames hold the controls of their panels as far as the shell needs
// them; each tool completes its own frame.
class ToolFrames
{
  public:
    // Creates every frame as a hidden, disabled child of parent.
    explicit ToolFrames(QWidget* parent);

    QGroupBox* Frame(int index) const;
    QPushButton* RunButton(int index) const;

    // Null when there is no control of that name.
    QWidget* Control(const QString& name) const;
    // The typed control; a missing name or another kind raises -1.
    QComboBox* Combo(const QString& name) const;
    QCheckBox* Check(const QString& name) const;
    QRadioButton* Option(const QString& name) const;
    QPushButton* Button(const QString& name) const;
    QLineEdit* Line(const QString& name) const;
    // The text of a line edit or a plain-text box.
    QString TextOf(const QString& name) const;
    QStringList ControlNames() const { return m_controls.keys(); }

    // Standard Options.
    QGroupBox* frmLog = nullptr;
    QCheckBox* chkLogOnly = nullptr;
    QPushButton* cmdSetFlagFilter = nullptr;
    QLineEdit* txtFlagFilter = nullptr;
    // Report Options, laid over the placeholder of frame 30.
    QGroupBox* frmReportOptions = nullptr;
    QWidget* shpReportOptsPos30 = nullptr;

    // Frame captions by index ("" where there is no frame).
    static QString Caption(int index);

  private:
    static void registerControl(void* self, QWidget* control);
    template <class T> T* typed(const QString& name) const;

    // The tool panels, one family per tools folder, each declared in the
    // file named after it (PeopleToolPanels.cpp, ...). Lists that the main
    // window fills at load or when a project opens start empty.
    void declarePeoplePanels(QWidget* parent);
    void declareEventPanels(QWidget* parent);
    void declareSourcePanels(QWidget* parent);
    void declareRulesPanels(QWidget* parent);
    void declareReportPanels(QWidget* parent);
    void declareGeneralPanels(QWidget* parent);
    // Change Place Style (element 0) and Change Name Style (element 1).
    void declareStylePanel(QWidget* parent, int element);
    // Change Name Parts, Change Place Parts and Change Citation Parts
    // (elements 0 to 2).
    void declarePartsPanel(QWidget* parent, int element);
    void buildStandardOptions(QWidget* parent);
    // Gives every option control the per-project setting it keeps.
    void bindOptionKeys();
    QGroupBox* newFrame(QWidget* parent, int index);
    // A new frame of that index, ready to be filled.
    FramePanel newPanel(QWidget* parent, int index);

    QHash<int, QGroupBox*> m_frames;
    QHash<QString, QWidget*> m_controls;
};
