/*
 * Builds a modal dialog at run time from a list of stylesheet parameters and lets its controls
 * edit those parameters directly. The constructor lays out an empty two-column grid and the
 * buttons; setParams then fills the grid through AddParameterRow, so it has to come before
 * ShowModal. Each row's signal handler writes into the shared CXMLParam object and not into a
 * copy, so edits remain there even after Cancel, and the caller must look at Result to know
 * whether to use them.
 */
#include "tools/reports/frmEditParams.h"

#include "settings/windows/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The design's sizes (twips): label and value widths, the buttons' width,
// the height of a row and the gap between rows.
constexpr double kLabelWidth = 3015;
constexpr double kValueWidth = 3855;
constexpr double kButtonWidth = 1215;
constexpr double kRowHeight = 375;
constexpr double kGap = 120;

} // namespace

frmEditParams::frmEditParams(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmEditParams"));
    setWindowTitle(QStringLiteral("Set Parameter Values"));
    // A fixed dialog without minimise, maximise or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    const int gap = Twips::ToPixelsY(kGap, this);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(gap, gap, gap, gap);
    outer->setSpacing(gap);
    // The dialog keeps to the layout's size hint, so it grows by itself as setParams adds rows,
    // and the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    m_rows = new QGridLayout;
    m_rows->setHorizontalSpacing(Twips::ToPixelsX(225, this));
    m_rows->setVerticalSpacing(gap);
    m_rows->setColumnMinimumWidth(0, Twips::ToPixelsForFont(kLabelWidth, kRowHeight, this).width());
    m_rows->setColumnMinimumWidth(1, Twips::ToPixelsForFont(kValueWidth, kRowHeight, this).width());
    auto* rowsAndRest = new QVBoxLayout;
    rowsAndRest->addLayout(m_rows);
    rowsAndRest->addStretch(1);
    outer->addLayout(rowsAndRest, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(gap);
    const QSize buttonSize = Twips::ToPixelsForFont(kButtonWidth, kRowHeight, this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without this, Cancel would become the default while it has the focus, and Enter would press
    // it instead of OK.
    cmdCancel->setAutoDefault(false);
    for (QPushButton* button : {cmdOK, cmdCancel}) {
        button->setMinimumSize(buttonSize);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Result is set before the dialog closes, so it is already right when exec returns in
        // ShowModal.
        Result = ResultOK;
        hide();
        done(QDialog::Accepted);
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        Result = ResultCancel;
        hide();
        done(QDialog::Rejected);
    });
}

frmEditParams::~frmEditParams() = default;

void frmEditParams::reject()
{
    // Escape is Cancel.
    Result = ResultCancel;
    QDialog::reject();
}

void frmEditParams::ShowModal()
{
    exec();
}

QLabel* frmEditParams::lblParam(int r) const
{
    return r >= 0 && size_t(r) < m_labels.size() ? m_labels[size_t(r)] : nullptr;
}

QComboBox* frmEditParams::cmbValue(int r) const
{
    return r >= 0 && size_t(r) < m_combos.size() ? m_combos[size_t(r)] : nullptr;
}

QLineEdit* frmEditParams::txtValue(int r) const
{
    return r >= 0 && size_t(r) < m_texts.size() ? m_texts[size_t(r)] : nullptr;
}

// Call it once per dialog: rows are appended to the grid and the control lists, and nothing
// removes earlier ones.
void frmEditParams::setParams(std::vector<std::shared_ptr<CXMLParam>> params)
{
    m_params = std::move(params);
    for (int r = 0; r < int(m_params.size()); ++r)
        AddParameterRow(r);
    // The first value control takes the focus; OK stays the default.
    for (int r = 0; r < int(m_params.size()); ++r) {
        // A row that is neither a choice nor a text has no value control, so the search moves on
        // to the next row.
        if (QWidget* first = cmbValue(r) ? static_cast<QWidget*>(cmbValue(r)) : txtValue(r)) {
            first->setFocus();
            break;
        }
    }
}

void frmEditParams::AddParameterRow(int r)
{
    CXMLParam& parameter = *m_params[size_t(r)];
    const int rowHeight = Twips::ToPixelsForFont(kLabelWidth, kRowHeight, this).height();

    auto* label = new QLabel(parameter.FullName, this);
    label->setObjectName(QStringLiteral("lblParam(%1)").arg(r));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumHeight(rowHeight);
    m_rows->addWidget(label, r, 0);
    m_labels.push_back(label);

    QComboBox* combo = nullptr;
    QLineEdit* text = nullptr;
    if (parameter.ParameterType == CXMLParam::Choice) {
        combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("cmbValue(%1)").arg(r));
        // Sorting comes before the list is filled, because the change handler finds an option by
        // its position in the list.
        if (parameter.Sort)
            parameter.SortOptions();
        // An All entry at the top moves each option down by one. With All and the options A and B,
        // a stored value B is option 1 and list entry 2; the handler takes the 1 off again.
        const int shift = parameter.All ? 1 : 0;
        if (parameter.All)
            combo->addItem(QStringLiteral("All"));
        int selected = -1;
        for (int i = 0; i < parameter.OptionCount(); ++i) {
            combo->addItem(parameter.OptionText(i));
            if (selected < 0 && parameter.OptionValue(i).compare(parameter.Value, Qt::CaseInsensitive) == 0)
                selected = i + shift;
        }
        // Every change of the list, the first selection included, sets the
        // value: a choice always leaves with its entry's value.
        CXMLParam* owner = &parameter;
        connect(combo, &QComboBox::currentIndexChanged, this, [owner, shift](int index) {
            if (index < 0)
                return;
            if (owner->All && index == 0)
                owner->Value = QStringLiteral("ALL");
            else
                owner->Value = owner->OptionValue(index - shift);
        });
        // Filling the list has already selected entry 0, before the handler was connected. Going
        // through -1 makes the next call a real change, so the handler runs even for entry 0; it
        // ignores the -1 itself. A value that matches no option falls to entry 0.
        combo->setCurrentIndex(-1);
        combo->setCurrentIndex(selected < 0 ? 0 : selected);
        combo->setMinimumHeight(rowHeight);
        m_rows->addWidget(combo, r, 1);
        label->setBuddy(combo);
    } else if (parameter.ParameterType == CXMLParam::Text) {
        text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("txtValue(%1)").arg(r));
        CXMLParam* owner = &parameter;
        // Connected before the text is set, so a default that is not empty reaches Value through
        // the same handler.
        connect(text, &QLineEdit::textChanged, this, [owner](const QString& value) { owner->Value = value; });
        text->setText(parameter.Default);
        text->selectAll();
        text->setMinimumHeight(rowHeight);
        m_rows->addWidget(text, r, 1);
        label->setBuddy(text);
    }
    // Each row adds to both lists, with a null where it lacks that control, so index r means the
    // same row in each.
    m_combos.push_back(combo);
    m_texts.push_back(text);
}
