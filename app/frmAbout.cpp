/*
 * Lays out a fixed-size information box and fills it with version texts. The constructor only
 * builds the widgets; the texts that depend on versions come later, when SetArboVersionRange has
 * stored its sentence and Form_Load puts it into the description. The static functions do the
 * formatting without touching the dialog, so they can be used without one.
 */
#include "app/frmAbout.h"

#include "app/ProgramVersion.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/Twips.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

// The design in twips: 6780 x 6135 outside, the description 6525 wide.
constexpr int kDescriptionWidth = 6525;

// The font is taken by value, so the caller's base font stays as it is for the next label. Bold is
// set either way, so a bold base font does not carry over.
QFont sized(QFont font, double points, bool bold = false)
{
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// CustomizeWindowHint switches off the default title bar buttons, so just the title and the close
// button named here remain.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setFrameShape(QFrame::Panel);

    const QFont base = QApplication::font();
    lblTitle = new QLabel(this);
    lblTitle->setFont(sized(base, 12, true));
    lblVersion = new QLabel(this);
    lblVersion->setFont(sized(base, 9.75));
    lblDescription = new QLabel(this);
    lblDescription->setFont(sized(base, 9.75));
    lblDescription->setWordWrap(true);
    // Plain text keeps the line breaks of the description and shows any markup characters in it
    // literally.
    lblDescription->setTextFormat(Qt::PlainText);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A word-wrapped label has no natural width of its own; this minimum decides where the lines
    // break and with it the height of the box.
    lblDescription->setMinimumWidth(Twips::ToPixelsX(kDescriptionWidth, this));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    lblDisclaimer =
        new QLabel(QStringLiteral("Always make a backup of your project before using this program."), this);
    lblDisclaimer->setFont(sized(base, 12, true));
    lblDisclaimer->setStyleSheet(QStringLiteral("color: #ff0000;"));
    lblDisclaimer->setAlignment(Qt::AlignCenter);
    lblDisclaimer->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setFont(sized(base, 9.75));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->addWidget(lblTitle);
    titles->addWidget(lblVersion);
    head->addLayout(titles, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(lblDescription, 1);
    layout->addWidget(line);
    layout->addWidget(lblDisclaimer);
    layout->addLayout(buttons);
    // The dialog follows the layout's size hint and cannot be resized by hand. It therefore grows
    // by itself when Form_Load sets the longer texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Reads at most three parts as numbers, which drops the leading zeros: "007.004.000" gives "7.4"
// and "007.005.010" gives "7.5.10".
QString frmAbout::ShortVersion(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.')).mid(0, 3);
    QString text;
    for (int i = 0; i < parts.size(); ++i) {
        const qint32 number = parts.at(i).trimmed().toInt();
        // Just the last part may be dropped, so the middle zero of "008.000.001" stays and gives
        // "8.0.1". The first part is kept even when it is 0, so an empty version reads "0". A last
        // part that is not a number counts as 0 and goes too.
        if (i == parts.size() - 1 && i > 0 && number <= 0)
            break;
        text += QString::number(number) + QLatin1Char('.');
    }
    // Every part was added with a dot behind it, so one is left over whether the loop ran to its
    // end or broke off.
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString frmAbout::VersionSentence(const QString& low, const QString& high)
{
    // The shortened texts are compared, not the stored ones, so "008.000.001" and "8.0.1" count as
    // one version.
    const QString from = ShortVersion(low);
    const QString to = ShortVersion(high);
    return from == to ? QStringLiteral("version ") + from
                      : QStringLiteral("versions ") + from + QStringLiteral(" to ") + to;
}

QString frmAbout::VersionLabel(qint32 major, qint32 minor, qint32 revision)
{
    QString label =
        QStringLiteral("Version ") + QString::number(major) + QLatin1Char('.') + QString::number(minor);
    // The revision is padded to two digits: 3 gives " Build 03", 12 gives " Build 12".
    if (revision != 0)
        label += QStringLiteral(" Build ") + QString::asprintf("%02d", revision);
    return label;
}

void frmAbout::SetArboVersionRange(const QStringList& versions)
{
    // value() gives an empty string for a missing entry, so a short list is no access out of
    // range.
    m_versionSentence = VersionSentence(versions.value(0), versions.value(1));
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("About ") + Module1::ProgramTitle());
    lblVersion->setText(
        VersionLabel(ProgramVersion::Major(), ProgramVersion::Minor(), ProgramVersion::Revision()));
    lblTitle->setText(QStringLiteral("Pellmoor's ") + Module1::ProgramTitle());
    const QString gap = QStringLiteral("\n\n");
    // Without an earlier SetArboVersionRange the brackets would read "(project )", as the sentence
    // is still empty.
    lblDescription->setText(
        QStringLiteral("The ESSENTIAL utility for Arbo databases (project ") + m_versionSentence +
        QStringLiteral(")") + gap + QStringLiteral("See the help command for more information.") + gap +
        QStringLiteral("This program may be copied and given away freely, provided that it is distributed "
                       "whole and unchanged and that nothing is charged for it.") +
        gap +
        QStringLiteral("You use this program at your own risk. Pellmoor is not associated with the maker of "
                       "Arbo, which has not endorsed this program.") +
        gap + QStringLiteral("See the end-user terms in the help (F1)."));
}
