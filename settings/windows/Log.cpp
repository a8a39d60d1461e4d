#include "settings/windows/Log.h"

#include "core/ArbouError.h"
#include "core/Utility.h"
#include "settings/ToolLogLayout.h"
#include "settings/windows/LogTextView.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/QtUserQuestions.h"
#include "settings/windows/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTextDocument>

namespace
{

constexpr int kDesignWidth = 8505;
constexpr int kDesignHeight = 5265;
constexpr int kTextLeft = 90;
constexpr int kTextTop = 0;

const QString kFilter = QStringLiteral("Log File (*.log;*.txt)|*.log;*.txt");
const QString kDefaultExt = QStringLiteral("log");

} // namespace

Log& Log::Instance()
{
    // Lives until the application quits; a closed window is only hidden, so
    // its save path is kept for the next log.
    static QPointer<Log> instance;
    if (!instance) {
        instance = new Log;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance.data(), &QObject::deleteLater);
    }
    return *instance;
}

Log::Log(QWidget* parent)
    : QMainWindow(parent), m_ownQuestions(std::make_unique<QtUserQuestions>()),
      m_questions(m_ownQuestions.get())
{
    setWindowTitle(Module1::ProgramTitle() + QStringLiteral(" Log"));

    m_body = new QWidget(this);
    m_body->setAutoFillBackground(true);
    QPalette palette = m_body->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_body->setPalette(palette);
    setCentralWidget(m_body);
    m_body->installEventFilter(this);

    Text1 = new LogTextView(m_body);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->move(Twips::ToPixelsX(kTextLeft, this), Twips::ToPixelsY(kTextTop, this));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(9.75);
    Text1->setFont(font);
    connect(Text1, &LogTextView::textChanged, this, [this] {
        m_changed = true;
        updateFileMenu();
    });

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    itmClose = mnuFile->addAction(QStringLiteral("&Close"), this, &QWidget::close);
    itmSave = mnuFile->addAction(QStringLiteral("&Save"), this, [this] { SaveLogFile(m_savePath); });
    itmSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    itmSaveAs = mnuFile->addAction(QStringLiteral("Save &As..."), this, [this] { SaveLogFile(QString()); });
    itmSaveAs->setShortcut(QKeySequence(Qt::Key_F12));
    mnuFile->addSeparator();
    itmPrint = mnuFile->addAction(QStringLiteral("&Print..."), this, &Log::print);
    itmPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(mnuFile, &QMenu::aboutToShow, this, &Log::updateFileMenu);

    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    itmUndo = mnuEdit->addAction(QStringLiteral("&Undo"), Text1, &LogTextView::undo);
    itmUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuEdit->addSeparator();
    itmCut = mnuEdit->addAction(QStringLiteral("Cu&t"), Text1, &LogTextView::cut);
    itmCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    itmCopy = mnuEdit->addAction(QStringLiteral("&Copy"), Text1, &LogTextView::copy);
    itmCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    itmPaste = mnuEdit->addAction(QStringLiteral("&Paste"), Text1, &LogTextView::paste);
    itmPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEdit->addSeparator();
    itmFind = mnuEdit->addAction(QStringLiteral("&Find..."), this, &Log::showFind);
    itmFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    itmFindNext = mnuEdit->addAction(QStringLiteral("Find &Next"), this, [this] { findNext(false); });
    itmFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    connect(mnuEdit, &QMenu::aboutToShow, this, &Log::updateEditMenu);
    connect(Text1, &LogTextView::undoAvailable, itmUndo, &QAction::setEnabled);

    fraFind = new QWidget(m_body);
    fraFind->setObjectName(QStringLiteral("fraFind"));
    auto* findLayout = new QHBoxLayout(fraFind);
    findLayout->setContentsMargins(4, 2, 4, 2);
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd:"), fraFind);
    txtFind = new QLineEdit(fraFind);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setMinimumWidth(txtFind->fontMetrics().averageCharWidth() * 24);
    findLabel->setBuddy(txtFind);
    cmdFindNext = new QPushButton(QStringLiteral("Find Next"), fraFind);
    cmdFindNext->setObjectName(QStringLiteral("cmdFindNext"));
    cmdFindNext->setAutoDefault(false);
    lblFindResult = new QLabel(fraFind);
    lblFindResult->setObjectName(QStringLiteral("lblFindResult"));
    findLayout->addWidget(findLabel);
    findLayout->addWidget(txtFind, 1);
    findLayout->addWidget(cmdFindNext);
    findLayout->addWidget(lblFindResult, 1);
    fraFind->hide();
    txtFind->installEventFilter(this);
    // Typing searches from where the match so far starts, so it grows with
    // the text; Return and Find Next go on to the next one.
    connect(txtFind, &QLineEdit::textEdited, this, [this] { findNext(true); });
    connect(txtFind, &QLineEdit::returnPressed, this, [this] { findNext(false); });
    connect(cmdFindNext, &QPushButton::clicked, this, [this] { findNext(false); });

    resize(Twips::ToPixelsX(kDesignWidth, this), Twips::ToPixelsY(kDesignHeight, this));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_changed = false;
    updateFileMenu();
    updateEditMenu();
}

Log::~Log() = default;

void Log::setQuestions(IUserQuestions* questions)
{
    m_questions = questions ? questions : m_ownQuestions.get();
}

bool Log::Redraw() const
{
    return !Text1->isHidden();
}

void Log::setRedraw(bool redraw)
{
    Text1->setVisible(redraw);
}

void Log::Clear()
{
    Text1->clear();
    m_changed = false;
}

void Log::insertAtCaret(const QString& text)
{
    // The same text a log file holds, so what is shown is what a save writes.
    Text1->insertPlainText(ToolLogLayout::CodePageText(text));
}

void Log::Error(const QString& text)
{
    insertAtCaret(QStringLiteral("\n*ERROR* ") + text + QLatin1Char('\n'));
}

void Log::Warning(const QString& text)
{
    insertAtCaret(QStringLiteral("\n*Warning* ") + text + QLatin1Char('\n'));
}

void Log::NewLine()
{
    insertAtCaret(QStringLiteral("\n"));
}

void Log::TextOut(const QString& text)
{
    QString shown = text;
    insertAtCaret(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Log::LineOut(const QString& text)
{
    TextOut(text + QLatin1Char('\n'));
}

void Log::LoadFile(const QString& fileSpec, qint32 fileType)
{
    Q_UNUSED(fileType); // only plain text is ever loaded
    QFile file(fileSpec);
    if (!file.open(QIODevice::ReadOnly)) {
        const int number =
            QFileInfo::exists(fileSpec) ? RunTimeError::PathFileAccessError : RunTimeError::FileNotFound;
        RunTimeError::raise(number, Utility::ErrorSource(QStringLiteral("Log"), QStringLiteral("LoadFile")));
    }
    // The bytes are kept as read: the text box decodes only the lines it
    // shows, so even a report of hundreds of megabytes loads in a moment.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray bytes = file.readAll();
    const bool failed = file.error() != QFileDevice::NoError;
    if (!failed)
        Text1->loadFileBytes(std::move(bytes));
    QApplication::restoreOverrideCursor();
    if (failed)
        RunTimeError::raise(RunTimeError::PathFileAccessError,
                            Utility::ErrorSource(QStringLiteral("Log"), QStringLiteral("LoadFile")));
    m_changed = false;
    setWindowTitle(Module1::ProgramTitle() + QStringLiteral(" Log - ") + fileSpec);
    updateFileMenu();
}

QString Log::PrintText() const
{
    return Text1->hasSelection() ? Text1->selectedText() : Text1->toPlainText();
}

void Log::PrintTo(QPrinter& printer) const
{
    QTextDocument document;
    document.setDefaultFont(Text1->font());
    document.setPlainText(PrintText());
    document.print(&printer);
}

void Log::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options.setFlag(QAbstractPrintDialog::PrintPageRange, false);
    const bool hasSelection = Text1->hasSelection();
    options.setFlag(QAbstractPrintDialog::PrintSelection, hasSelection);
    dialog.setOptions(options);
    if (hasSelection)
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

void Log::updateFileMenu()
{
    const bool hasText = !Text1->isEmpty();
    itmSave->setEnabled(hasText && m_changed);
    itmSaveAs->setEnabled(hasText);
    itmPrint->setEnabled(hasText);
    itmClose->setEnabled(true);
}

void Log::updateEditMenu()
{
    itmUndo->setEnabled(Text1->isUndoAvailable());
}

bool Log::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        layoutText();
    if (watched == txtFind && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        fraFind->hide();
        layoutText();
        Text1->setFocus();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Log::layoutText()
{
    if (isMinimized())
        return;
    const int left = Text1->x();
    const int top = Text1->y();
    const int findHeight = fraFind->isHidden() ? 0 : fraFind->sizeHint().height();
    Text1->resize(std::max(0, m_body->width() - left), std::max(0, m_body->height() - 2 * top - findHeight));
    fraFind->setGeometry(0, m_body->height() - findHeight, m_body->width(), findHeight);
}

void Log::showFind()
{
    if (fraFind->isHidden()) {
        fraFind->show();
        layoutText();
    }
    txtFind->setFocus();
    txtFind->selectAll();
}

void Log::findNext(bool fromSelectionStart)
{
    const QString needle = txtFind->text();
    if (needle.isEmpty()) {
        lblFindResult->clear();
        showFind();
        return;
    }
    bool wrapped = false;
    if (!Text1->find(needle, fromSelectionStart, &wrapped))
        lblFindResult->setText(QStringLiteral("Not found"));
    else
        lblFindResult->setText(wrapped ? QStringLiteral("Continued from the top") : QString());
}

bool Log::SaveLogFile(const QString& path)
{
    QString target = path;
    if (target.isEmpty()) {
        target = m_questions->AskSaveFileName(this, QString(), kFilter, kDefaultExt, QString());
        if (target.isEmpty())
            return false;
    }
    // Written whole or not at all: a failed save leaves the old file as it was.
    QSaveFile file(target);
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        const QByteArray bytes = Text1->fileBytes();
        saved = file.write(bytes) == bytes.size() && file.commit();
    }
    if (!saved) {
        m_questions->ShowMessage(
            this, QStringLiteral("Error saving ") + target + QStringLiteral(":\r\n") + file.errorString(),
            Module1::ProgramTitle());
        return false;
    }
    m_changed = false;
    m_savePath = target;
    updateFileMenu();
    return true;
}

bool Log::QuerySaveChanges()
{
    const QString where =
        m_savePath.isEmpty() ? QStringLiteral("file") : QLatin1Char('\'') + m_savePath + QLatin1Char('\'');
    switch (m_questions->AskYesNoCancel(this, QStringLiteral("Save log to ") + where + QLatin1Char('?'),
                                        windowTitle())) {
    case IUserQuestions::Yes:
        return SaveLogFile(m_savePath);
    case IUserQuestions::No:
        return true;
    default:
        return false;
    }
}

void Log::closeEvent(QCloseEvent* event)
{
    if (m_changed && !QuerySaveChanges()) {
        event->ignore();
        return;
    }
    event->accept();
}
