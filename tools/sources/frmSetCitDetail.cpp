/*
 * Shows a citation's current values beside proposed ones and lets the user edit the proposal, then
 * save it, skip it or stop. A caller gives it a citation loader, fills both sides by part number
 * and sets the context, calls ShowModal, and afterwards reads Result and NewPartValue. The parts
 * are single-line or multi-line boxes held as plain QWidget pointers, so text passes through
 * textOf and setTextOf, which find the real type. A change of the new source number runs
 * checkSource, which needs the loader in place to enable the save button.
 */
#include "tools/sources/frmSetCitDetail.h"

#include "core/ArbouError.h"
#include "core/VbFormat.h"
#include "loaders/CArboCitationLoader.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Indexed by part number, as are txtOld and txtNew: 0 to 2 are the texts, 3 to 7 the sureties and
// 8 the source number. Parts 3 to 7 line up with the five captions in kSuretyCaptions.
const char* const kTips[ISetCitDetail::kBoxes] = {"Citation Detail", "Citation Memo", "Citation Reference",
                                                  "P1 Surety",       "P2 Surety",     "Date Surety",
                                                  "Place Surety",    "Memo Surety",   "Source Number"};
const char* const kSuretyCaptions[5] = {"1", "2", "D", "P", "M"};

QString textOf(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(box))
        return text->toPlainText();
    return QString();
}

void setTextOf(QWidget* box, const QString& value)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(value);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(box))
        text->setPlainText(value);
}

bool isTextBox(const QObject* object)
{
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QPlainTextEdit*>(object);
}

// A source number as typed: a text that is no whole number gives 0.
qint32 sourceNumber(const QString& text)
{
    try {
        return VbFormat::CLng(text.trimmed());
    } catch (const ArbouError&) {
        // checkSource runs on each change of the box, so an empty or half-typed text must end here
        // as 0 and not as an error thrown out of a Qt slot.
        return 0;
    }
}
} // namespace

frmSetCitDetail::frmSetCitDetail(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSetCitDetail"));
    setWindowTitle(QStringLiteral("Set Citation Values"));
    setModal(true);

    const QFontMetrics metrics(font());
    const int boxWidth = metrics.averageCharWidth() * 40;
    const int lines = metrics.lineSpacing();

    // Builds one side, 0 for current and 1 for new, and stores each box in txtOld or txtNew before
    // laying them out, because the grid shows the source box first although it is the last part.
    auto side = [&](int which) {
        const bool current = which == 0;
        QWidget** boxes = current ? txtOld : txtNew;
        const QString list = current ? QStringLiteral("txtOld(%1)") : QStringLiteral("txtNew(%1)");
        auto* group =
            new QGroupBox(current ? QStringLiteral("Current Values") : QStringLiteral("New Values"), this);
        group->setObjectName(current ? QStringLiteral("frmCurrent") : QStringLiteral("frmNew"));
        auto* grid = new QGridLayout(group);

        for (int i = 0; i < kBoxes; ++i) {
            QWidget* box = nullptr;
            if (i <= 2) {
                auto* text = new QPlainTextEdit(group);
                text->setTabChangesFocus(true);
                text->setVerticalScrollBarPolicy(i < 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
                text->setFixedHeight(lines * (i < 2 ? 4 : 2) + 2 * text->frameWidth() + 8);
                text->setMinimumWidth(boxWidth);
                text->setReadOnly(current);
                box = text;
            } else {
                auto* line = new QLineEdit(group);
                if (i < kSourceBox) {
                    // QLineEdit also cuts text set by code to this length, so a longer surety
                    // value keeps just its first character.
                    line->setMaxLength(1);
                    line->setAlignment(Qt::AlignCenter);
                    line->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('W')) * 2 + 12);
                }
                line->setReadOnly(current);
                box = line;
            }
            box->setObjectName(list.arg(i));
            box->setToolTip(QString::fromLatin1(kTips[i]));
            box->installEventFilter(this);
            if (current) {
                QPalette palette = box->palette();
                palette.setColor(QPalette::Base, palette.color(QPalette::Button));
                box->setPalette(palette);
            }
            boxes[i] = box;
        }

        auto* source = new QLabel(QStringLiteral("Source Number:"), group);
        lblSource[which] = new QLabel(group);
        lblSource[which]->setObjectName(QStringLiteral("lblSource(%1)").arg(which));
        grid->addWidget(source, 0, 0);
        grid->addWidget(boxes[kSourceBox], 0, 1);
        grid->addWidget(lblSource[which], 1, 1);
        const char* captions[3] = {"Citation Detail:", "Citation Memo:", "Reference:"};
        for (int i = 0; i < 3; ++i) {
            auto* label = new QLabel(QString::fromLatin1(captions[i]), group);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(label, 2 + i, 0);
            grid->addWidget(boxes[i], 2 + i, 1);
        }
        auto* sureties = new QGridLayout;
        for (int k = 0; k < 5; ++k) {
            auto* caption = new QLabel(QString::fromLatin1(kSuretyCaptions[k]), group);
            caption->setAlignment(Qt::AlignCenter);
            sureties->addWidget(caption, 0, k);
            sureties->addWidget(boxes[3 + k], 1, k);
        }
        // Column 5 is empty and takes the spare width, which keeps the five surety boxes together
        // at the left.
        sureties->setColumnStretch(5, 1);
        grid->addLayout(sureties, 5, 1);
        grid->setColumnStretch(1, 1);
        return group;
    };

    auto* sides = new QHBoxLayout;
    sides->addWidget(side(0));
    sides->addWidget(side(1));

    auto* contextLabel = new QLabel(QStringLiteral("Context:"), this);
    txtContext = new QPlainTextEdit(this);
    txtContext->setObjectName(QStringLiteral("txtContext"));
    txtContext->setReadOnly(true);
    txtContext->setTabChangesFocus(true);
    txtContext->setFixedHeight(lines * 3 + 2 * txtContext->frameWidth() + 8);
    txtContext->installEventFilter(this);

    cmdSave = new QPushButton(QStringLiteral("&Save and Next"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    // Return in a single-line box presses this button, and has no effect while checkSource keeps
    // it disabled.
    cmdSave->setDefault(true);
    cmdSkip = new QPushButton(QStringLiteral("Skip"), this);
    cmdSkip->setObjectName(QStringLiteral("cmdSkip"));
    cmdStop = new QPushButton(QStringLiteral("Stop"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    connect(cmdSave, &QPushButton::clicked, this, [this] { finish(SaveAndNext); });
    connect(cmdSkip, &QPushButton::clicked, this, [this] { finish(Skip); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { finish(Stop); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdSkip);
    buttons->addWidget(cmdStop);

    // side(1) must have run by now, as it fills txtNew, and the cast holds because the source box
    // is built as a QLineEdit. The signal fires for setText as well as for typing, so values set
    // by the caller are looked up too.
    connect(static_cast<QLineEdit*>(txtNew[kSourceBox]), &QLineEdit::textChanged, this,
            &frmSetCitDetail::checkSource);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sides);
    layout->addWidget(contextLabel);
    layout->addWidget(txtContext);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    txtNew[0]->setFocus();
}

frmSetCitDetail::~frmSetCitDetail() = default;

QString frmSetCitDetail::NewPartValue(int index) const
{
    return index >= 0 && index < kBoxes ? textOf(txtNew[index]) : QString();
}

void frmSetCitDetail::setNewPartValue(int index, const QString& value)
{
    if (index < 0 || index >= kBoxes)
        return;
    // Setting the text the box holds is no change for it; the source is
    // looked up all the same.
    const bool same = textOf(txtNew[index]) == value;
    // A text that differs makes the source box emit textChanged, which runs checkSource; an equal
    // text emits nothing, hence the direct call below. Either way one set leads to one lookup.
    setTextOf(txtNew[index], value);
    if (index == kSourceBox && same)
        checkSource();
}

QString frmSetCitDetail::OldPartValue(int index) const
{
    return index >= 0 && index < kBoxes ? textOf(txtOld[index]) : QString();
}

void frmSetCitDetail::setOldPartValue(int index, const QString& value)
{
    if (index >= 0 && index < kBoxes)
        setTextOf(txtOld[index], value);
}

// Nothing is looked up again here: set the loader before the new source number, since checkSource
// without a loader disables the save button.
void frmSetCitDetail::setCitationLoader(std::shared_ptr<CArboCitationLoader> loader)
{
    m_citations = std::move(loader);
}

QString frmSetCitDetail::Context() const
{
    return txtContext->toPlainText();
}

void frmSetCitDetail::setContext(const QString& text)
{
    txtContext->setPlainText(text);
}

void frmSetCitDetail::ShowModal()
{
    exec();
}

// Ends the modal loop through done(), because reject() is overridden to do nothing and closeEvent
// refuses. Focus moves to the new citation detail first, so the same dialog starts there if it is
// shown again for another citation.
void frmSetCitDetail::finish(qint16 result)
{
    m_result = result;
    txtNew[0]->setFocus();
    done(result);
}

void frmSetCitDetail::checkSource()
{
    // With no loader, or a number the loader does not find, saving is disabled while Skip and Stop
    // stay available.
    const qint32 number = sourceNumber(NewPartValue(kSourceBox));
    const bool found = m_citations && m_citations->LoadSourceByRefID(number);
    if (found)
        lblSource[1]->setText(m_citations->Abbrev);
    cmdSave->setEnabled(found);
}

bool frmSetCitDetail::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+A selects the box's own text, read-only boxes included, and returning true keeps the
    // key from reaching the box.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier) && isTextBox(watched)) {
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                line->selectAll();
            else if (auto* text = qobject_cast<QPlainTextEdit*>(watched))
                text->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSetCitDetail::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
