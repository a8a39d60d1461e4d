// The option controls of the tool panels: every change of an option and
// every click of a button other than a run button reaches the panel's own
// handler (PanelHandlers), then the enabling rules.
#include "app/frmMain.h"

#include "app/ToolFrames.h"
#include "app/ToolTree.h"
#include "core/ArbouError.h"
#include "core/Utility.h"
#include "tools/common/PanelHandlers.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <exception>

void frmMain::ConnectPanelControls()
{
    QList<QWidget*> panels;
    for (int i = 0; i < ToolTree::FrameCount; ++i)
        panels << Frames->Frame(i);
    panels << Frames->frmReportOptions;

    QList<QWidget*> runButtons;
    for (int i = 0; i < ToolTree::FrameCount; ++i)
        runButtons << Frames->RunButton(i);

    for (QWidget* panel : std::as_const(panels)) {
        if (!panel)
            continue;
        const QList<QWidget*> controls = panel->findChildren<QWidget*>();
        for (QWidget* control : controls) {
            // The line edit inside a combo or spin box belongs to it.
            QWidget* parent = control->parentWidget();
            if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))
                continue;
            if (auto* combo = qobject_cast<QComboBox*>(control)) {
                connect(combo, &QComboBox::currentIndexChanged, this,
                        [this, combo] { PanelEvent(combo, true); });
            } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                if (button->isCheckable()) {
                    // An option button's handler runs when it is selected;
                    // the rules also follow the one that lost the selection.
                    const bool option = qobject_cast<QRadioButton*>(button) != nullptr;
                    connect(button, &QAbstractButton::toggled, this,
                            [this, button, option](bool on) { PanelEvent(button, on || !option); });
                } else if (!runButtons.contains(button)) {
                    connect(button, &QAbstractButton::clicked, this,
                            [this, button] { PanelEvent(button, true); });
                }
            } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
                connect(line, &QLineEdit::textChanged, this, [this, line] { PanelEvent(line, true); });
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
                connect(plain, &QPlainTextEdit::textChanged, this,
                        [this, plain] { PanelEvent(plain, true); });
            } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
                connect(text, &QTextEdit::textChanged, this, [this, text] { PanelEvent(text, true); });
            }
        }
    }
}

void frmMain::PanelEvent(QWidget* control, bool runHandler)
{
    // The window is going away: its controls are emptied, nothing follows.
    if (m_unloaded)
        return;
    if (runHandler) {
        if (const PanelHandlers::Handler handler = PanelHandlers::Find(control->objectName())) {
            try {
                handler(*this);
            } catch (const ArbouError& error) {
                ShowError(error);
            } catch (const std::exception& error) {
                ShowError(ArbouError(-1,
                                     Utility::ErrorSource(QStringLiteral("frmMain"), control->objectName()),
                                     QString::fromLocal8Bit(error.what())));
            } catch (...) {
                ShowError(ArbouError(-1,
                                     Utility::ErrorSource(QStringLiteral("frmMain"), control->objectName()),
                                     QStringLiteral("Unknown error")));
            }
        }
    }
    // Nothing may escape into the signal that called: a rule that cannot
    // read a control is shown instead.
    try {
        EnableControls();
    } catch (const ArbouError& error) {
        ShowError(error);
    }
}
