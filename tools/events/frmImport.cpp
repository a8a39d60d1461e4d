/*
 * Lets the user pair a language found in a sentence file with a language of the project. SetFile
 * runs the scan under a wait cursor and hands its errors to the callback; the scan refills the
 * source list, and a change in either list sets the state of the import button. The buttons leave
 * their answer in Result and hide the window, which ends the modal loop in ShowModal. Callers use
 * SetFile, then ShowModal, then read Result, and the two language strings only when it is 1,
 * because a cancel does not touch them.
 */
#include "tools/events/frmImport.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "tools/events/SentenceFileLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace
{
const QString kSource = QStringLiteral("Sentence Import");
} // namespace

// Naming the window hints one by one leaves a title bar without a close button, so the user ends
// the dialog with a button or Esc.
frmImport::frmImport(QWidget* owner, const QStringList& knownLanguages,
                     std::function<void(const ArbouError&)> showError)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_showError(std::move(showError))
{
    setWindowTitle(QStringLiteral("Import Language"));
    for (int i = 0; i < 2; ++i) {
        txtInfo[i] = new QLineEdit(this);
        txtInfo[i]->setObjectName(QStringLiteral("txtInfo(%1)").arg(i));
        txtInfo[i]->setReadOnly(true);
        txtInfo[i]->setBackgroundRole(QPalette::Window);
        txtInfo[i]->setMinimumWidth(txtInfo[i]->fontMetrics().averageCharWidth() * 48);
    }
    cmbSrcLang = new QComboBox(this);
    cmbSrcLang->setObjectName(QStringLiteral("cmbSrcLang"));
    cmbDstLang = new QComboBox(this);
    cmbDstLang->setObjectName(QStringLiteral("cmbDstLang"));
    chkProcessTagPrompt = new QCheckBox(QStringLiteral("Prompt before processing each tag"), this);
    chkProcessTagPrompt->setObjectName(QStringLiteral("chkProcessTagPrompt"));
    chkProcessTagPrompt->setChecked(true);
    cmdImport = new QPushButton(QStringLiteral("Import Language"), this);
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a dialog are auto-default unless told otherwise; switched off here, Enter is
    // not taken as Cancel.
    cmdCancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Import file is:"), txtInfo[0]);
    form->addRow(QStringLiteral("Made from database:"), txtInfo[1]);
    form->addRow(QStringLiteral("Import FROM language:"), cmbSrcLang);
    form->addRow(QStringLiteral("Import TO language:"), cmbDstLang);
    form->addRow(QString(), chkProcessTagPrompt);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The index also changes when scan clears and refills the list, so the button follows a new
    // file without a call from scan.
    connect(cmbSrcLang, &QComboBox::currentIndexChanged, this, [this] { EnableImport(); });
    connect(cmbDstLang, &QComboBox::currentIndexChanged, this, [this] { EnableImport(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] {
        SrcLanguage = cmbSrcLang->currentText();
        DstLanguage = cmbDstLang->currentText();
        // hide() ends exec() without emitting rejected, so the value set here is the one the
        // caller reads.
        Result = 1;
        hide();
    });
    // Esc is Cancel (QDialog's reject).
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        Result = 2;
        hide();
    });
    // Esc does not pass through the cancel button, so it is turned into the same answer here.
    connect(this, &QDialog::rejected, this, [this] {
        if (Result == 0)
            Result = 2;
    });

    // The prompt has to stay at index 0, because EnableImport takes indexes above 0 as real
    // choices.
    cmbDstLang->addItem(QStringLiteral("<Choose language to modify or create>"));
    for (const QString& language : knownLanguages)
        if (!language.isEmpty())
            cmbDstLang->addItem(language);
    cmbDstLang->setCurrentIndex(0);
    EnableImport();
}

void frmImport::EnableImport()
{
    // An empty list has index -1 and the prompt has index 0, so both keep the button disabled.
    cmdImport->setEnabled(cmbSrcLang->currentIndex() > 0 && cmbDstLang->currentIndex() > 0);
}

void frmImport::SetFile(const QString& fileName)
{
    // Override cursors are stacked, so this one is popped on both the normal and the error path.
    // On an error it is popped before the callback, so that a message does not appear under a wait
    // cursor.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    try {
        scan(fileName);
    } catch (const ArbouError& error) {
        QGuiApplication::restoreOverrideCursor();
        if (m_showError)
            m_showError(error);
        return;
    }
    QGuiApplication::restoreOverrideCursor();
}

void frmImport::scan(const QString& fileName)
{
    // The path is shown before the file is opened, so it is also visible when opening fails.
    txtInfo[0]->setText(fileName);
    // The start of a long path is what tells the user where the file is.
    txtInfo[0]->setCursorPosition(0);
    // Emptied before anything can throw: after an error the index is -1 and Import stays disabled.
    cmbSrcLang->clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ArbouError(53, kSource, QStringLiteral("File not found: ") + fileName);
    static const QRegularExpression marker(QStringLiteral("\\[L\\=[^\\]]*\\]"));
    QStringList languages, seen;
    const QStringList lines = SentenceFileLine::Lines(Windows1252::decode(file.readAll()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming comes before the split and also removes trailing tabs, so a header with nothing
        // after its number yields a single field and is refused below.
        const QString line = lines.at(i).trimmed();
        if (SentenceFileLine::IsComment(line))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const qint32 number = SentenceFileLine::Number(fields.at(0), 16, qint32(i + 1), kSource);
        // Number 0 marks the header line. Its second field is the project shown in the second box,
        // and the line is not searched for languages.
        if (number == 0) {
            if (fields.size() < 2)
                throw ArbouError(1, kSource, QStringLiteral("Bad File Format: ") + QString::number(i + 1));
            txtInfo[1]->setText(fields.at(1));
            txtInfo[1]->setCursorPosition(0);
            continue;
        }
        for (auto it = marker.globalMatch(line); it.hasNext();) {
            const QString found = it.next().captured(0);
            // Cuts off "[L=" and "]": "[L=French]" has 10 characters, so 6 are taken from position
            // 3, giving "French".
            const QString language = found.mid(3, found.size() - 4);
            // Compared in upper case: after "French", a later "FRENCH" adds nothing.
            if (!seen.contains(language.toUpper())) {
                seen << language.toUpper();
                languages << language;
            }
        }
    }
    // Filled only after the whole file was read. A file without markers leaves just the prompt,
    // which cannot be imported.
    cmbSrcLang->addItem(QStringLiteral("<Choose language to import>"));
    cmbSrcLang->addItems(languages);
    cmbSrcLang->setCurrentIndex(0);
}

void frmImport::ShowModal()
{
    // Cleared so that an answer from an earlier showing cannot be taken for this one; the check
    // after exec() ensures the caller sees 1 or 2, not 0.
    Result = 0;
    adjustSize();
    exec();
    if (Result == 0)
        Result = 2;
}
