#include "settings/windows/frmInputBox.h"

#include "settings/windows/Twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The design in twips: the prompt at 90,105 and 4875 x 1110, OK and Cancel
// 990 x 345 beside it at 5205 (tops 120 and 585), the answer at 75,1320 and
// 6105 x 345 across the bottom; 6255 x 1740 inside.
constexpr int kPromptLeft = 90;
constexpr int kPromptTop = 105;
constexpr int kPromptWidth = 4875;
constexpr int kPromptHeight = 1110;
constexpr int kButtonColumn = 5205;
constexpr int kButtonWidth = 990;
constexpr int kButtonHeight = 345;
constexpr int kButtonGap = 120;
constexpr int kAnswerLeft = 75;
constexpr int kAnswerTop = 1320;
constexpr int kAnswerWidth = 6105;
constexpr int kInnerWidth = 6255;
constexpr int kInnerHeight = 1740;

// A button as large as the design's, or as its caption needs in the font in
// use when that is larger.
void sizeButton(QPushButton* button, QWidget* box)
{
    button->setMinimumSize(Twips::ToPixelsX(kButtonWidth, box), Twips::ToPixelsY(kButtonHeight, box));
    button->setMinimumSize(button->minimumSize().expandedTo(button->sizeHint()));
}

} // namespace

frmInputBox::frmInputBox(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Input"));

    // The prompt is shown in the user's font, its area growing with it.
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPrompt->setWordWrap(true);
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setMinimumSize(Twips::ToPixelsForFont(kPromptWidth, kPromptHeight, lblPrompt));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    sizeButton(cmdOK, this);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    sizeButton(cmdCancel, this);

    // Ctrl+A in the answer selects all of it: the line edit's own select-all
    // key, which inserts nothing.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumHeight(std::max(Twips::ToPixelsY(kButtonHeight, this), Text1->sizeHint().height()));

    // The design's arrangement, sized by the layouts from the fonts in use:
    // the prompt with the buttons stacked at its right, the answer across
    // the whole width below.
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, Twips::ToPixelsY(kButtonGap - kPromptTop, this), 0, 0);
    buttons->setSpacing(Twips::ToPixelsY(kButtonGap, this));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(Twips::ToPixelsX(kAnswerLeft, this), Twips::ToPixelsY(kPromptTop, this),
                               Twips::ToPixelsX(kInnerWidth - kAnswerLeft - kAnswerWidth, this),
                               Twips::ToPixelsY(kInnerHeight - kAnswerTop - kButtonHeight, this));
    layout->setHorizontalSpacing(Twips::ToPixelsX(kButtonColumn - kPromptLeft - kPromptWidth, this));
    layout->setVerticalSpacing(Twips::ToPixelsY(kAnswerTop - kPromptTop - kPromptHeight, this));
    layout->addWidget(lblPrompt, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->addWidget(Text1, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(0, 1);

    connect(cmdOK, &QPushButton::clicked, this, &frmInputBox::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInputBox::reject);

    setFixedSize(layout->totalMinimumSize());
    setTabOrder(Text1, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    Text1->setFocus();
}

QString frmInputBox::Prompt() const
{
    return lblPrompt->text();
}

void frmInputBox::setPrompt(const QString& prompt)
{
    lblPrompt->setText(prompt);
}

QString frmInputBox::InputText() const
{
    return Text1->text();
}

void frmInputBox::setInputText(const QString& text)
{
    Text1->setText(text);
    if (text.isEmpty())
        Text1->setCursorPosition(0);
    else
        Text1->setSelection(0, int(text.size()));
}

void frmInputBox::accept()
{
    m_cancelled = false;
    QDialog::accept();
}

void frmInputBox::reject()
{
    m_cancelled = true;
    QDialog::reject();
}
