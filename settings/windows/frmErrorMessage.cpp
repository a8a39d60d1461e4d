#include "settings/windows/frmErrorMessage.h"

#include "settings/windows/Twips.h"
#include "settings/windows/UtilityWidgets.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>

#include <cmath>

namespace
{

// Designed inner size in twips: the controls' right and bottom edges plus the
// layout margin, so the first layout keeps the designed positions.
constexpr int kInnerWidth = 5970;
constexpr int kInnerHeight = 3060;
constexpr int kStatusBarHeight = 210;
// Below this inner size (twips) the layout leaves widths or heights alone.
constexpr int kLayoutThreshold = 1500;

QFont boxFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(9.75);
    return font;
}

} // namespace

frmErrorMessage::frmErrorMessage(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Error"));

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(Twips::ToPixels(120, 120, 480, 480, this));
    const int iconSide = imgIcon->width();
    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSide, iconSide));

    txtMessage = new QTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setGeometry(Twips::ToPixels(720, 120, 5175, 2175, this));
    txtMessage->setReadOnly(true);
    txtMessage->setAcceptRichText(false);
    txtMessage->setLineWrapMode(QTextEdit::WidgetWidth);
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMessage->setFont(boxFont());
    QPalette palette = txtMessage->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    txtMessage->setPalette(palette);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::ToPixels(720, 2400, 1215, 375, this));
    cmdOK->setDefault(true);

    cmdCopyText = new QPushButton(QStringLiteral("&Copy Text to Clipboard"), this);
    cmdCopyText->setObjectName(QStringLiteral("cmdCopyText"));
    cmdCopyText->setGeometry(Twips::ToPixels(3000, 2400, 2895, 375, this));
    cmdCopyText->setAutoDefault(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(Twips::ToPixelsY(kStatusBarHeight, this));

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCopyText, &QPushButton::clicked, this, &frmErrorMessage::copyText);

    Utility::SetEditMargins(txtMessage, 3, 4);
    setFixedSize(Twips::ToPixelsX(kInnerWidth, this), Twips::ToPixelsY(kInnerHeight, this));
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

void frmErrorMessage::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void frmErrorMessage::layoutControls()
{
    if (isMinimized())
        return;
    const int m = int(std::lround(5 * Twips::PerPixelX(this)));
    const int mx = Twips::ToPixelsX(m, this);
    const int my = Twips::ToPixelsY(m, this);
    const int innerWidth = width();
    const int innerHeight = height();

    StatusBar1->setGeometry(0, innerHeight - StatusBar1->height(), innerWidth, StatusBar1->height());

    if (Twips::FromPixelsX(innerWidth, this) > kLayoutThreshold) {
        txtMessage->resize(innerWidth - txtMessage->x() - mx, txtMessage->height());
        const int textRight = txtMessage->x() + txtMessage->width();
        cmdCopyText->move(textRight - cmdCopyText->width(), cmdCopyText->y());
    }
    if (Twips::FromPixelsY(innerHeight, this) > kLayoutThreshold) {
        const int okTop = innerHeight - my - StatusBar1->height() - cmdOK->height();
        cmdOK->move(cmdOK->x(), okTop);
        cmdCopyText->move(innerWidth - mx - cmdCopyText->width(), okTop);
        txtMessage->resize(txtMessage->width(), okTop - my - txtMessage->y());
    }
}

void frmErrorMessage::copyText()
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_message);
}
