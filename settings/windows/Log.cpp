#include "settings/windows/Log.h"

#include "core/ArbouError.h"
#include "core/Utility.h"
#include "core/Windows1252.h"
#include "settings/ToolLogLayout.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/QtUserQuestions.h"
#include "settings/windows/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace
{

constexpr int kDesignWidth = 8505;
constexpr int kDesignHeight = 5265;
constexpr int kTextLeft = 90;
constexpr int kTextTop = 0;

const QString kFilter = QStringLiteral("Log File (*.log;*.txt)|*.log;*.txt");
const QString kDefaultExt = QStringLiteral("log");

// The text as a file holds it. The document's raw text keeps no-break
// spaces (its plain text turns them into blanks) and separates lines with
// the paragraph separator.
QString toFileText(const QTextDocument& document)
{
    QString text = document.toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    return ToolLogLayout::CodePageText(text);
}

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

    Text1 = new QPlainTextEdit(m_body);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->move(Twips::ToPixelsX(kTextLeft, this), Twips::ToPixelsY(kTextTop, this));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(9.75);
    Text1->setFont(font);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] {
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
    itmUndo = mnuEdit->addAction(QStringLiteral("&Undo"), Text1, &QPlainTextEdit::undo);
    itmUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuEdit->addSeparator();
    itmCut = mnuEdit->addAction(QStringLiteral("Cu&t"), Text1, &QPlainTextEdit::cut);
    itmCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    itmCopy = mnuEdit->addAction(QStringLiteral("&Copy"), Text1, &QPlainTextEdit::copy);
    itmCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    itmPaste = mnuEdit->addAction(QStringLiteral("&Paste"), Text1, &QPlainTextEdit::paste);
    itmPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(mnuEdit, &QMenu::aboutToShow, this, &Log::updateEditMenu);
    connect(Text1, &QPlainTextEdit::undoAvailable, itmUndo, &QAction::setEnabled);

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
    QString text = Windows1252::decode(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(text);
    m_changed = false;
    setWindowTitle(Module1::ProgramTitle() + QStringLiteral(" Log - ") + fileSpec);
    updateFileMenu();
}

QString Log::PrintText() const
{
    const QString selected = Text1->textCursor().selection().toPlainText();
    return selected.isEmpty() ? Text1->toPlainText() : selected;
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
    const bool hasSelection = Text1->textCursor().hasSelection();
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
    const bool hasText = !Text1->document()->isEmpty();
    itmSave->setEnabled(hasText && m_changed);
    itmSaveAs->setEnabled(hasText);
    itmPrint->setEnabled(hasText);
    itmClose->setEnabled(true);
}

void Log::updateEditMenu()
{
    itmUndo->setEnabled(Text1->document()->isUndoAvailable());
}

bool Log::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        layoutText();
    return QMainWindow::eventFilter(watched, event);
}

void Log::layoutText()
{
    if (isMinimized())
        return;
    const int left = Text1->x();
    const int top = Text1->y();
    Text1->resize(std::max(0, m_body->width() - left), std::max(0, m_body->height() - 2 * top));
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
        const QByteArray bytes = Windows1252::encode(toFileText(*Text1->document()));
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
