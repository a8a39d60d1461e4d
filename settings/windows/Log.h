#pragma once

#include "settings/windows/LogTextView.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class IUserQuestions;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;

// The log window: shows a finished text file (normally a tool's log), lets the
// user edit it, save it under another name and print it, and asks before
// unsaved edits are lost. There is one, shown without blocking; each load
// replaces the text.
//
// Files are read and written in Windows-1252 with CR LF line ends. The text
// box lays out only the lines in view, so a log or report of any size shows
// at once; Find (Ctrl+F, then F3 for the next) searches it.
class Log : public QMainWindow
{
    Q_OBJECT
  public:
    // The program's one log window, made on first use.
    static Log& Instance();

    explicit Log(QWidget* parent = nullptr);
    ~Log() override;

    // The text was edited since the last load, clear or save.
    bool Changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // Whether the text box is shown.
    bool Redraw() const;
    void setRedraw(bool redraw);

    void Clear();
    // Insert at the caret, replacing any selection.
    void Error(const QString& text);
    void Warning(const QString& text);
    void NewLine();
    void TextOut(const QString& text);
    void LineOut(const QString& text);

    // Replaces the text with the file's (fileType 1: plain text), clears
    // Changed and captions the window "Arbo Utility Log - " + fileSpec. A
    // file that cannot be read raises 53 (missing) or 75.
    void LoadFile(const QString& fileSpec, qint32 fileType = 1);

    // The path of the last successful save; "" until then.
    QString SavePath() const { return m_savePath; }

    // The text a print sends to the printer: the selection when there is
    // one, otherwise the whole text.
    QString PrintText() const;
    void PrintTo(QPrinter& printer) const;

    // The questions the window asks (save before closing, Save As, a failed
    // save); the program's dialogs unless a test sets its own (not owned).
    void setQuestions(IUserQuestions* questions);

    LogTextView* Text1;
    QMenu* mnuFile;
    QAction* itmClose;
    QAction* itmSave;
    QAction* itmSaveAs;
    QAction* itmPrint;
    QMenu* mnuEdit;
    QAction* itmUndo;
    QAction* itmCut;
    QAction* itmCopy;
    QAction* itmPaste;
    QAction* itmFind;
    QAction* itmFindNext;
    // The find bar below the text, shown by Find.
    QWidget* fraFind;
    QLineEdit* txtFind;
    QPushButton* cmdFindNext;
    QLabel* lblFindResult;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void insertAtCaret(const QString& text);
    void updateFileMenu();
    void updateEditMenu();
    void layoutText();
    void print();
    void showFind();
    void findNext(bool fromSelectionStart);
    bool QuerySaveChanges();
    bool SaveLogFile(const QString& path);

    std::unique_ptr<IUserQuestions> m_ownQuestions;
    IUserQuestions* m_questions;
    QWidget* m_body;
    bool m_changed = false;
    QString m_savePath;
};
