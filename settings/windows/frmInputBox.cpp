#include "settings/windows/frmInputBox.h"

#include "settings/windows/Twips.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Designed inner size in twips (the controls' extent plus a small margin).
constexpr int kInnerWidth = 6255;
constexpr int kInnerHeight = 1740;

} // namespace

frmInputBox::frmInputBox(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Input"));

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setGeometry(Twips::ToPixels(90, 105, 4875, 1110, this));
    lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPrompt->setWordWrap(true);
    lblPrompt->setTextFormat(Qt::PlainText);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(9.75);
    lblPrompt->setFont(font);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::ToPixels(5205, 120, 990, 345, this));
    cmdOK->setDefault(true);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Twips::ToPixels(5205, 585, 990, 345, this));
    cmdCancel->setAutoDefault(false);

    // Ctrl+A in the answer selects all of it: the line edit's own select-all
    // key, which inserts nothing.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips::ToPixels(75, 1320, 6105, 345, this));

    connect(cmdOK, &QPushButton::clicked, this, &frmInputBox::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInputBox::reject);

    setFixedSize(Twips::ToPixelsX(kInnerWidth, this), Twips::ToPixelsY(kInnerHeight, this));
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
