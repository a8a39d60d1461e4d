#pragma once

#include "settings/windows/LogText.h"

#include <QAbstractScrollArea>

// A plain-text editor for the log window that lays out only the lines in
// view, so a log or report of any size shows at once and costs little more
// memory than the file (LogText). Lines are not wrapped; the font is taken
// as fixed-pitch (a tab advances to the next multiple of eight columns).
//
// It edits as a text box does: typing, Return, Backspace, Delete, the
// arrow, Home, End and page keys (with Shift to select, Ctrl for words and
// the ends of the text), Ctrl+A, the mouse to place the caret and select;
// cut, copy, paste and undo are members the window's menu calls.
class LogTextView : public QAbstractScrollArea
{
    Q_OBJECT
  public:
    using Position = LogText::Position;

    explicit LogTextView(QWidget* parent = nullptr);

    const LogText& text() const { return m_text; }

    // Replaces the text with a file's Windows-1252 bytes (no undo, caret at
    // the start). Emits textChanged.
    void loadFileBytes(QByteArray bytes);
    void clear();
    QString toPlainText() const { return m_text.toPlainText(); }
    QByteArray fileBytes() const { return m_text.fileBytes(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    Position caret() const { return m_caret; }
    Position anchor() const { return m_anchor; }
    bool hasSelection() const { return m_caret != m_anchor; }
    QString selectedText() const { return m_text.text(m_anchor, m_caret); }
    // Selects from anchor to caret (the caret is where typing goes).
    void setSelection(Position anchor, Position caret);
    void setCaret(Position caret) { setSelection(caret, caret); }
    void moveCaretToEnd() { setCaret(m_text.end()); }
    void selectAll();

    // Replaces the selection (or inserts at the caret) as one undo step.
    void insertPlainText(const QString& text);
    bool isUndoAvailable() const { return m_text.isUndoAvailable(); }

    // Selects the next occurrence of `needle`, case ignored, after the
    // selection, or from the selection's start when `fromSelectionStart` (so
    // a search grows as its text is typed). Goes on from the top once;
    // *wrapped tells whether it had to. False, the selection unchanged, when
    // the text has none.
    bool find(const QString& needle, bool fromSelectionStart = false, bool* wrapped = nullptr);

    // The first line in view and how many lines fit.
    qsizetype firstVisibleLine() const;
    qsizetype visibleLineCount() const;
    // Scrolls so that the caret is in view.
    void ensureCaretVisible();

  public slots:
    void undo();
    void cut();
    void copy();
    void paste();

  signals:
    void textChanged();
    void undoAvailable(bool available);
    void copyAvailable(bool available);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void textEdited(Position caret);
    void moveTo(Position caret, bool select);
    void updateScrollBars();
    void updateMetrics();
    Position positionAt(const QPoint& point) const;
    // Columns and pixels within a line, tabs expanded.
    qsizetype displayColumn(const QString& line, qsizetype column) const;
    qsizetype columnAtDisplay(const QString& line, qsizetype displayColumn) const;
    Position wordLeft(Position from) const;
    Position wordRight(Position from) const;

    LogText m_text;
    Position m_caret;
    Position m_anchor;
    // The column the caret keeps when moving up and down, in display columns.
    qsizetype m_goalColumn = -1;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
    bool m_hadSelection = false;
};
