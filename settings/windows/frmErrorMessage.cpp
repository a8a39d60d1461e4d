#include "settings/windows/frmErrorMessage.h"

#include "settings/windows/Twips.h"
#include "settings/windows/UtilityWidgets.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// The design in twips: the icon at 120,120 and 480 square, the text box at
// 720,120 and 5175 x 2175, the buttons 375 high on one row below it (OK 1215
// wide at its left edge, Copy 2895 wide at its right edge), a 210 status bar
// along the bottom, and a 5 pixel margin right of and below the text and
// the buttons.
constexpr int kIconMargin = 120;
constexpr int kIconSide = 480;
constexpr int kTextWidth = 5175;
constexpr int kTextHeight = 2175;
constexpr int kOKWidth = 1215;
constexpr int kCopyWidth = 2895;
constexpr int kButtonHeight = 375;
constexpr int kStatusBarHeight = 210;
constexpr int kMarginPixels = 5;

// A button as wide as the design's, or as its caption needs in the font in
// use when that is wider.
void sizeButton(QPushButton* button, int designWidth, QWidget* box)
{
    button->setMinimumSize(Twips::ToPixelsX(designWidth, box), Twips::ToPixelsY(kButtonHeight, box));
    button->setMinimumSize(button->minimumSize().expandedTo(button->sizeHint()));
}

} // namespace

frmErrorMessage::frmErrorMessage(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Error"));
    const int iconMargin = Twips::ToPixelsX(kIconMargin, this);
    const int iconSide = Twips::ToPixelsX(kIconSide, this);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(iconSide, iconSide);
    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSide, iconSide));

    // The message is shown in the user's font, the box growing with it.
    txtMessage = new QTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    txtMessage->setAcceptRichText(false);
    txtMessage->setLineWrapMode(QTextEdit::WidgetWidth);
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMessage->setMinimumSize(Twips::ToPixelsForFont(kTextWidth, kTextHeight, txtMessage));
    QPalette palette = txtMessage->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    txtMessage->setPalette(palette);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    sizeButton(cmdOK, kOKWidth, this);

    cmdCopyText = new QPushButton(QStringLiteral("&Copy Text to Clipboard"), this);
    cmdCopyText->setObjectName(QStringLiteral("cmdCopyText"));
    cmdCopyText->setAutoDefault(false);
    sizeButton(cmdCopyText, kCopyWidth, this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(Twips::ToPixelsY(kStatusBarHeight, this));

    // The design's arrangement, sized by the layouts from the fonts in use:
    // the text box takes what the buttons leave, the buttons keep to its
    // edges, a hidden icon keeps its column.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kMarginPixels);
    buttons->addWidget(cmdOK);
    buttons->addStretch(1);
    buttons->addWidget(cmdCopyText);

    auto* body = new QGridLayout;
    body->setContentsMargins(iconMargin, iconMargin, kMarginPixels, kMarginPixels);
    body->setHorizontalSpacing(iconMargin);
    body->setVerticalSpacing(kMarginPixels);
    body->setColumnMinimumWidth(0, iconSide);
    body->addWidget(imgIcon, 0, 0, Qt::AlignTop);
    body->addWidget(txtMessage, 0, 1);
    body->addLayout(buttons, 1, 1);
    body->setRowStretch(0, 1);
    body->setColumnStretch(1, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(body, 1);
    outer->addWidget(StatusBar1);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCopyText, &QPushButton::clicked, this, &frmErrorMessage::copyText);

    Utility::SetEditMargins(txtMessage, 3, 4);
    setFixedSize(outer->totalMinimumSize());
    cmdOK->setFocus();
}

void frmErrorMessage::setMessage(const QString& text)
{
    m_message = text;
    // The box shows lines; CR LF would leave a stray CR in each.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtMessage->setPlainText(shown);
    // Setting the text re-creates the document; keep its inner margins.
    Utility::SetEditMargins(txtMessage, 3, 4);
}

void frmErrorMessage::setIconVisible(bool visible)
{
    imgIcon->setVisible(visible);
}

void frmErrorMessage::copyText()
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_message);
}
