#include "settings/windows/frmYesNo.h"

#include "settings/windows/Twips.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>

namespace
{

struct ButtonDesign {
    const char* caption;
    int left;
    int width;
};

constexpr std::array<ButtonDesign, 4> kButtons{{
    {"&Yes", 720, 1215},
    {"Yes to &All", 2040, 1455},
    {"&No", 3720, 1215},
    {"No to All", 5040, 1335},
}};
constexpr int kButtonTop = 1440;
constexpr int kButtonHeight = 375;
// Designed inner size in twips: the controls' extent plus a margin.
constexpr int kInnerWidth = 6465;
constexpr int kInnerHeight = 1905;

} // namespace

frmYesNo::frmYesNo(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Confirm"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(9.75);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Twips::ToPixels(120, 120, 480, 480, this));
    Image1->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(Image1->width(), Image1->height()));

    txtMessage = new QTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setGeometry(Twips::ToPixels(720, 120, 5655, 1215, this));
    txtMessage->setReadOnly(true);
    txtMessage->setAcceptRichText(false);
    txtMessage->setFont(font);
    QPalette palette = txtMessage->palette();
    palette.setColor(QPalette::Base, QColor(192, 192, 192));
    txtMessage->setPalette(palette);

    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        auto* button = new QPushButton(QString::fromLatin1(kButtons[i].caption), this);
        button->setObjectName(QStringLiteral("cmds%1").arg(i));
        button->setGeometry(
            Twips::ToPixels(kButtons[i].left, kButtonTop, kButtons[i].width, kButtonHeight, this));
        button->setFont(font);
        button->setAutoDefault(false);
        const auto index = qint16(i);
        connect(button, &QPushButton::clicked, this, [this, index] {
            Result = index;
            done(QDialog::Accepted);
        });
        cmds[i] = button;
    }

    setFixedSize(Twips::ToPixelsX(kInnerWidth, this), Twips::ToPixelsY(kInnerHeight, this));
}

void frmYesNo::setMessage(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtMessage->setPlainText(shown);
}

void frmYesNo::reject()
{
    Result = -1;
    QDialog::reject();
}
