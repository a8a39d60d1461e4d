/*
 * Lets the user edit three attributes of one AREA tag held as text and hands back the attribute
 * text for a new tag. LoadAreaTag splits the tag between the three boxes and m_otherAttributes,
 * ShowModal runs the dialog, and AttributeText joins both again, with UnescapeValue and QuoteValue
 * converting on the way in and out. The box captions double as the attribute names, so loading,
 * writing and display share one list. The expected order is load, show, check resultCode, then
 * read the text.
 */
#include "tools/sources/frmEditAreaProperties.h"

#include "tools/sources/CImageMap.h"
#include "tools/sources/HtmlTokenizer.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmEditAreaProperties::frmEditAreaProperties(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmEditAreaProperties"));
    setWindowTitle(QStringLiteral("AREA Properties"));

    auto* grid = new QGridLayout;
    const char* captions[3] = {"&HREF:", "&Title:", "&Alt:"};
    // Room for about as much text as the design's boxes showed.
    const int boxWidth = QFontMetrics(font()).averageCharWidth() * 38;
    for (int i = 0; i < 3; ++i) {
        lbls[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        lbls[i]->setObjectName(QStringLiteral("lbls(%1)").arg(i));
        txtParms[i] = new QLineEdit(this);
        txtParms[i]->setObjectName(QStringLiteral("txtParms(%1)").arg(i));
        txtParms[i]->setMinimumWidth(boxWidth);
        txtParms[i]->installEventFilter(this);
        lbls[i]->setBuddy(txtParms[i]);
        grid->addWidget(lbls[i], i, 0);
        grid->addWidget(txtParms[i], i, 1);
    }

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The overrides, not QDialog's own slots, must run here because they record m_resultCode; Esc
    // reaches the same reject() through QDialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmEditAreaProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmEditAreaProperties::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

// Skips tokens up to the first area tag; without one the boxes and m_otherAttributes stay as they
// are. Other attributes are appended to m_otherAttributes without clearing it, so load one tag per
// dialog.
void frmEditAreaProperties::LoadAreaTag(const QString& tagText)
{
    HtmlTokenizer tokens;
    tokens.SetText(tagText);
    while (!tokens.AtEnd() && !(tokens.IsTag() && tokens.TagName() == QLatin1String("area")))
        tokens.Next();
    if (tokens.AtEnd())
        return;
    for (qint32 i = 0; i < tokens.AttributeCount(); ++i) {
        const QString name = tokens.AttributeName(i);
        const QString value = tokens.AttributeValue(i);
        int box = -1;
        for (int b = 0; b < 3; ++b) {
            if (name == attributeName(b))
                box = b;
        }
        // A repeated href, title or alt overwrites its box, so the last one counts.
        if (box >= 0)
            txtParms[box]->setText(UnescapeValue(value));
        else
            m_otherAttributes += CImageMap::AttributeAssignment(name.toUpper(), value);
    }
}

void frmEditAreaProperties::ShowModal()
{
    exec();
}

QString frmEditAreaProperties::AttributeText() const
{
    QString text = m_otherAttributes;
    for (int i = 0; i < 3; ++i)
        text += attributeName(i) + QLatin1Char('=') + QuoteValue(txtParms[i]->text()) + QLatin1Char(' ');
    return text;
}

QString frmEditAreaProperties::UnescapeValue(const QString& value)
{
    QString text = value;
    // "&quot;" must go first: "&amp;quot;" stands for the text "&quot;", and decoding "&amp;"
    // first would turn it into a bare double quote.
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

QString frmEditAreaProperties::QuoteValue(const QString& value)
{
    QString text = value;
    // The ampersand goes first, or the one in a freshly written "&quot;" would be escaped again.
    // For example a"b&c becomes a&quot;b&amp;c between the outer quotes.
    text.replace(QLatin1String("&"), QLatin1String("&amp;"));
    text.replace(QLatin1String("\""), QLatin1String("&quot;"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void frmEditAreaProperties::accept()
{
    m_resultCode = ResultOK;
    QDialog::accept();
}

void frmEditAreaProperties::reject()
{
    m_resultCode = ResultCancel;
    QDialog::reject();
}

bool frmEditAreaProperties::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            if (auto* box = qobject_cast<QLineEdit*>(watched)) {
                box->selectAll();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// "&HREF:" becomes "href". Rewording or translating a caption therefore changes which attribute is
// loaded and written.
QString frmEditAreaProperties::attributeName(int box) const
{
    QString name = lbls[box]->text().toLower();
    name.remove(QLatin1Char(':'));
    name.remove(QLatin1Char('&'));
    return name;
}
