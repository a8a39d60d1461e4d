/*
 * Builds the contents of one group box out of nested Qt layouts. A control is created, registered
 * through reg and then placed, mostly by add. m_current is the layout being filled, m_form the
 * form that gathers consecutive labelled rows, and m_row an open side-by-side row that takes
 * precedence over both. m_last and m_lastLabel remember the newest control and label for
 * StretchLast and NameLabel. RunButton returns to the outer level, and Finish comes last.
 */
#include "app/FramePanel.h"

#include "settings/windows/Twips.h"
#include "tools/common/ControlName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FramePanel::FramePanel(QGroupBox* frame, void* owner, Register reg)
    : m_frame(frame), m_owner(owner), m_register(reg)
{
    // Passing the frame installs the layout on it, so the frame must not have one yet. Qt's
    // parents own the widgets and layouts, which lets a FramePanel be a short-lived local object.
    m_outer = new QVBoxLayout(frame);
    m_current = m_outer;
}

void FramePanel::reg(QWidget* control, const QString& name)
{
    // Set before the callback, so that the owner can already read the name from the control.
    control->setObjectName(name);
    m_register(m_owner, control);
    m_last = control;
}

QFormLayout* FramePanel::form()
{
    // One form is reused while labelled rows follow each other, which lines up their columns. Code
    // that adds anything else clears m_form, and the next labelled row then starts a new form
    // below it.
    if (!m_form) {
        m_form = new QFormLayout;
        m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        m_current->addLayout(m_form);
    }
    return m_form;
}

void FramePanel::add(QWidget* control, const QString& label)
{
    // An open row takes the control whatever the label says; the label argument is ignored here.
    if (m_row) {
        if (m_rowLabel && !m_rowLabel->buddy())
            m_rowLabel->setBuddy(control);
        m_row->addWidget(control);
        return;
    }
    // Tests for null, not for empty: QString() gives a full-width control, while "" would still
    // make a form row with a blank label.
    if (label.isNull()) {
        // Without this a later labelled row would join the old form and appear above this control.
        m_form = nullptr;
        m_current->addWidget(control);
    } else {
        auto* buddy = new QLabel(label, m_frame);
        buddy->setBuddy(control);
        form()->addRow(buddy, control);
        m_lastLabel = buddy;
    }
}

QLabel* FramePanel::NameLabel(const QString& name)
{
    if (!m_lastLabel)
        return nullptr;
    m_lastLabel->setObjectName(name);
    // Bypasses reg so that m_last stays on the field and not on its label.
    m_register(m_owner, m_lastLabel);
    return m_lastLabel;
}

void FramePanel::BeginRow(const QString& label, const QString& labelName)
{
    auto* row = new QHBoxLayout;
    m_rowLabel = nullptr;
    if (label.isNull()) {
        m_form = nullptr;
        m_current->addLayout(row);
    } else {
        m_rowLabel = new QLabel(label, m_frame);
        form()->addRow(m_rowLabel, row);
        m_lastLabel = m_rowLabel;
        if (!labelName.isEmpty())
            NameLabel(labelName);
    }
    m_row = row;
}

void FramePanel::EndRow()
{
    // The stretch keeps the controls of an unlabelled row at the left. A labelled row sits in the
    // form's field column and is left to fill it. The test needs m_rowLabel, so it comes before
    // the reset.
    if (m_row && !m_rowLabel)
        m_row->addStretch(1);
    m_row = nullptr;
    m_rowLabel = nullptr;
}

QComboBox* FramePanel::Combo(const QString& name, const QString& label, const QStringList& items)
{
    auto* combo = new QComboBox(m_frame);
    combo->addItems(items);
    if (!items.isEmpty())
        combo->setCurrentIndex(0);
    reg(combo, name);
    add(combo, label);
    return combo;
}

QLineEdit* FramePanel::Text(const QString& name, const QString& label)
{
    auto* text = new QLineEdit(m_frame);
    reg(text, name);
    add(text, label);
    return text;
}

QPlainTextEdit* FramePanel::Memo(const QString& name, const QString& label, bool readOnly)
{
    auto* memo = new QPlainTextEdit(m_frame);
    memo->setReadOnly(readOnly);
    // A twip is 1/1440 inch, so 900 twips is 0.625 inch.
    memo->setMinimumHeight(Twips::ToPixelsY(900, m_frame));
    if (readOnly) {
        // The face of a button, so the box reads as text the user cannot
        // type into; the scroll bar shows when there is more than it holds.
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        memo->setPalette(palette);
    }
    reg(memo, name);
    add(memo, label);
    return memo;
}

QCheckBox* FramePanel::Check(const QString& name, const QString& caption, bool checked)
{
    auto* check = new QCheckBox(caption, m_frame);
    check->setChecked(checked);
    reg(check, name);
    add(check, QString());
    return check;
}

QRadioButton* FramePanel::Option(const QString& name, const QString& caption, bool selected)
{
    auto* option = new QRadioButton(caption, m_frame);
    option->setChecked(selected);
    reg(option, name);
    add(option, QString());
    return option;
}

QPushButton* FramePanel::Button(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, m_frame);
    // Keeps the button at its natural size; the vertical layout would otherwise widen it to the
    // frame.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    reg(button, name);
    add(button, QString());
    return button;
}

QListWidget* FramePanel::List(const QString& name, const QString& label)
{
    auto* list = new QListWidget(m_frame);
    reg(list, name);
    add(list, label);
    return list;
}

namespace
{
// Courier New where it is installed, else the system's fixed font; a desktop
// whose "fixed" font is not one (some minimal setups) gets any fixed-pitch
// face installed.
QString fixedPitchFamily()
{
    // The search runs once, on the first call, and its result is kept for the rest of the run.
    static const QString family = [] {
        const QString system = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        for (const QString& candidate : {QStringLiteral("Courier New"), system})
            if (QFontDatabase::hasFamily(candidate) && QFontDatabase::isFixedPitch(candidate))
                return candidate;
        for (const QString& candidate : QFontDatabase::families())
            if (QFontDatabase::isFixedPitch(candidate))
                return candidate;
        // Last resort when no installed family is fixed-pitch.
        return system;
    }();
    return family;
}
} // namespace

void FramePanel::FixedPitch(QWidget* control, int width)
{
    QFont font = control->font();
    font.setFamilies({fixedPitchFamily()});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    control->setFont(font);
    if (width > 0) {
        // The characters, the frame and the margins of the box.
        const QFontMetrics metrics(font);
        // Two characters are added for the borders: a width of 8 measures ten "W" in the new font.
        control->setFixedWidth(metrics.horizontalAdvance(QString(width + 2, QLatin1Char('W'))));
    }
}

QLabel* FramePanel::Label(const QString& name, const QString& text)
{
    auto* label = new QLabel(text, m_frame);
    label->setWordWrap(true);
    reg(label, name);
    add(label, QString());
    return label;
}

QComboBox* FramePanel::CheckWithCombo(const QString& checkName, const QString& caption,
                                      const QString& comboName, const QStringList& items)
{
    // Places its own row without add, so it does not go into a row opened by BeginRow. Only the
    // combo box is returned; the check box is reached by name.
    auto* row = new QHBoxLayout;
    auto* check = new QCheckBox(caption, m_frame);
    reg(check, checkName);
    auto* combo = new QComboBox(m_frame);
    combo->addItems(items);
    reg(combo, comboName);
    row->addWidget(check);
    row->addWidget(combo);
    row->addStretch(1);
    m_form = nullptr;
    m_current->addLayout(row);
    return combo;
}

void FramePanel::ButtonRow(const QStringList& names, const QStringList& captions)
{
    auto* row = new QHBoxLayout;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // value(i) yields an empty caption when there are fewer captions than names; surplus
        // captions are ignored.
        auto* button = new QPushButton(captions.value(i), m_frame);
        reg(button, names.at(i));
        row->addWidget(button);
    }
    row->addStretch(1);
    m_form = nullptr;
    m_current->addLayout(row);
}

QWidget* FramePanel::BeginSub(const QString& name)
{
    auto* sub = new QWidget(m_frame);
    if (!name.isEmpty())
        reg(sub, name);
    m_form = nullptr;
    m_current->addWidget(sub);
    auto* layout = new QVBoxLayout(sub);
    layout->setContentsMargins(Twips::ToPixelsX(240, m_frame), 0, 0, 0);
    // Switched only after the sub-frame was added to the enclosing layout. Later rows now land
    // inside it, indented by 240 twips.
    m_current = layout;
    return sub;
}

void FramePanel::EndSub()
{
    // Goes back to the outermost layout, not to an enclosing sub-frame, so sub-frames are one
    // level deep.
    m_current = m_outer;
    m_form = nullptr;
}

QWidget* FramePanel::Placeholder(const QString& name, int heightTwips)
{
    auto* shape = new QWidget(m_frame);
    shape->setMinimumHeight(Twips::ToPixelsY(heightTwips, m_frame));
    reg(shape, name);
    add(shape, QString());
    return shape;
}

QPushButton* FramePanel::RunButton(int index, const QString& caption, bool enabled)
{
    // Closes a sub-frame left open, so the button stands at the frame's own level.
    EndSub();
    m_outer->addSpacing(Twips::ToPixelsY(300, m_frame));
    auto* button = new QPushButton(caption, m_frame);
    button->setEnabled(enabled);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumWidth(Twips::ToPixelsX(1800, m_frame));
    reg(button, cmds(index));
    m_outer->addWidget(button);
    return button;
}

void FramePanel::StretchLast()
{
    if (!m_last)
        return;
    // With no sub-frame open both entries are the same layout. The first that holds the control as
    // a direct item gives it the stretch.
    for (QBoxLayout* layout : {m_current, m_outer}) {
        const int at = layout->indexOf(m_last);
        if (at >= 0) {
            layout->setStretch(at, 1);
            m_stretched = true;
            return;
        }
    }
}

void FramePanel::Finish()
{
    // If no control took the spare height, it goes below the last one, which keeps the rows packed
    // at the top.
    if (!m_stretched)
        m_outer->addStretch(1);
}
