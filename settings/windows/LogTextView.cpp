/*
 * Draws and edits a LogText on a fixed grid of character cells, touching only the lines in view.
 * The selection runs from m_anchor to m_caret in either order, and keys, mouse and find all change
 * it through setSelection, which clamps it, scrolls to the caret and reports whether there is
 * something to copy. Edits go through insertPlainText or undo and end in textEdited, which brings
 * scroll bars, selection and signals up to date. The vertical bar counts lines and the horizontal
 * one pixels. Character columns and display columns differ once a line holds tabs, so code must
 * convert between them before measuring or drawing.
 */
#include "settings/windows/LogTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace
{

// Tab stops lie at display columns 0, 8, 16 and so on; a tab fills up to the next one.
constexpr int kTabColumns = 8;
constexpr int kMargin = 2; // pixels left of the first column

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

LogTextView::LogTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    // Sets the cell size that the painting, scrolling and mouse code divide or multiply by.
    updateMetrics();
}

// The width of one 'M' is used for every character. The lower limit of 1 keeps the divisions by
// cell width and line height valid for any font.
void LogTextView::updateMetrics()
{
    const QFontMetrics metrics(font());
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_lineHeight = std::max(1, metrics.lineSpacing());
    m_ascent = metrics.ascent();
    updateScrollBars();
    viewport()->update();
}

void LogTextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateMetrics();
    QAbstractScrollArea::changeEvent(event);
}

void LogTextView::loadFileBytes(QByteArray bytes)
{
    // Asked before the load, which empties the undo steps; afterwards the answer would be false
    // every time.
    const bool couldUndo = m_text.isUndoAvailable();
    m_text.load(std::move(bytes));
    m_caret = m_anchor = Position{};
    m_goalColumn = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
    // The signals come last, so that a slot reading the view finds the new text, caret and scroll
    // range already in place.
    if (couldUndo)
        emit undoAvailable(false);
    if (m_hadSelection) {
        m_hadSelection = false;
        emit copyAvailable(false);
    }
    emit textChanged();
}

void LogTextView::clear()
{
    loadFileBytes(QByteArray());
}

// Forgets the goal column, so a caller that moves up or down has to keep it itself, as moveTo
// does. copyAvailable is sent only when the selection appears or vanishes; m_hadSelection
// remembers what was last reported.
void LogTextView::setSelection(Position anchor, Position caret)
{
    m_anchor = m_text.clamp(anchor);
    m_caret = m_text.clamp(caret);
    m_goalColumn = -1;
    if (m_hadSelection != hasSelection()) {
        m_hadSelection = hasSelection();
        emit copyAvailable(m_hadSelection);
    }
    ensureCaretVisible();
    viewport()->update();
}

void LogTextView::selectAll()
{
    setSelection(Position{}, m_text.end());
}

void LogTextView::textEdited(Position caret)
{
    // The range must grow before setSelection scrolls to the caret: a scroll bar limits its value
    // to its range, so a line just added at the end could not be reached with the old one.
    updateScrollBars();
    setSelection(caret, caret);
    emit undoAvailable(m_text.isUndoAvailable());
    emit textChanged();
}

// Replaces the selection, or inserts at the caret when there is none. An empty text with a
// selection deletes it, which cut, Backspace and Delete rely on; with no selection it does nothing
// and leaves no undo step.
void LogTextView::insertPlainText(const QString& text)
{
    QString plain = text;
    // CR LF has to be turned first; replacing single CRs before it would make two line ends out of
    // one.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    plain.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    plain.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    if (plain.isEmpty() && !hasSelection())
        return;
    textEdited(m_text.replace(m_anchor, m_caret, plain));
}

void LogTextView::undo()
{
    // Without this return, the place LogText gives back when there is nothing to undo would send
    // the caret to the top and textChanged would be emitted.
    if (!m_text.isUndoAvailable())
        return;
    textEdited(m_text.undo());
}

void LogTextView::copy()
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void LogTextView::cut()
{
    if (!hasSelection())
        return;
    // The copy has to come first, since the insert removes the selected text.
    copy();
    insertPlainText(QString());
}

void LogTextView::paste()
{
    const QString text = QApplication::clipboard()->text();
    // An empty clipboard must not get through, because inserting an empty text would delete the
    // selection.
    if (!text.isEmpty())
        insertPlainText(text);
}

// Starting at the selection's start can match the current hit again; starting at its end moves on
// to the next one. On a hit the found text becomes the selection, with the caret behind it.
// wrapped may be null.
bool LogTextView::find(const QString& needle, bool fromSelectionStart, bool* wrapped)
{
    if (wrapped)
        *wrapped = false;
    const Position from = fromSelectionStart ? std::min(m_anchor, m_caret) : std::max(m_anchor, m_caret);
    Position found;
    bool hit = m_text.find(needle, from, &found);
    if (!hit) {
        // From the top down to the line the search started on.
        hit = m_text.find(needle, Position{}, &found, from.line + 1);
        if (hit && wrapped)
            *wrapped = true;
    }
    if (!hit)
        return false;
    setSelection(found, Position{found.line, found.column + needle.size()});
    return true;
}

qsizetype LogTextView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

// Counts whole lines only: a viewport 100 pixels high with lines of 16 gives 6. At least 1 is
// returned, so paging still moves in a very low window.
qsizetype LogTextView::visibleLineCount() const
{
    return std::max(1, viewport()->height() / m_lineHeight);
}

void LogTextView::ensureCaretVisible()
{
    QScrollBar* vertical = verticalScrollBar();
    const qsizetype first = vertical->value();
    const qsizetype shown = visibleLineCount();
    if (m_caret.line < first)
        vertical->setValue(int(m_caret.line));
    else if (m_caret.line >= first + shown)
        vertical->setValue(int(m_caret.line - shown + 1));

    QScrollBar* horizontal = horizontalScrollBar();
    const int x = int(displayColumn(m_text.line(m_caret.line), m_caret.column)) * m_charWidth;
    const int width = viewport()->width() - 2 * kMargin - m_charWidth;
    // Sideways it goes a quarter of the width further, so that typing does not scroll at each
    // character. With a width of 400 and no scroll, a caret at 480 scrolls to 180 and then stands
    // 300 from the left.
    if (x < horizontal->value())
        horizontal->setValue(std::max(0, x - width / 4));
    else if (x > horizontal->value() + width)
        horizontal->setValue(x - width + width / 4);
}

void LogTextView::updateScrollBars()
{
    const qsizetype lines = m_text.lineCount();
    const qsizetype shown = visibleLineCount();
    QScrollBar* vertical = verticalScrollBar();
    // The last value puts the final line at the bottom: 100 lines with 30 shown give a range of 0
    // to 70.
    vertical->setRange(0, int(std::max<qsizetype>(0, lines - shown)));
    vertical->setPageStep(int(shown));
    // Tabs may make a line wider than its length: a little room is left.
    const qint64 widest = qint64(m_text.longestLine() + kTabColumns) * m_charWidth + 2 * kMargin;
    QScrollBar* horizontal = horizontalScrollBar();
    // The width is worked out in 64 bits and then capped, because a very long line could exceed
    // the int that a scroll bar takes.
    horizontal->setRange(0, int(std::clamp<qint64>(widest - viewport()->width(), 0, INT_MAX / 2)));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(m_charWidth);
}

void LogTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The range and page steps depend on the viewport's size.
    updateScrollBars();
}

// Turns a character column into a display column. In "a\tb" column 1 is shown at 1, column 2 at 8
// and column 3 at 9. Columns past the end of the line count one each.
qsizetype LogTextView::displayColumn(const QString& line, qsizetype column) const
{
    qsizetype shown = 0;
    const qsizetype end = std::min(column, line.size());
    for (qsizetype i = 0; i < end; ++i)
        shown = line.at(i) == QLatin1Char('\t') ? (shown / kTabColumns + 1) * kTabColumns : shown + 1;
    return shown + (column - end);
}

// The reverse of displayColumn, for moving up and down. Inside a tab that covers 0 to 8, a wanted
// 3 or 4 gives the place before it and 5 the place after it. Past the end of the line the result
// is its length.
qsizetype LogTextView::columnAtDisplay(const QString& line, qsizetype displayColumnWanted) const
{
    qsizetype shown = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const qsizetype next =
            line.at(i) == QLatin1Char('\t') ? (shown / kTabColumns + 1) * kTabColumns : shown + 1;
        // The nearer side of the character.
        if (displayColumnWanted < next)
            return displayColumnWanted - shown <= next - displayColumnWanted ? i : i + 1;
        shown = next;
    }
    return line.size();
}

LogTextView::Position LogTextView::positionAt(const QPoint& point) const
{
    // A point above the text counts as the first visible line and one below it as the last line,
    // so a drag may leave the viewport.
    const qsizetype line = std::clamp<qsizetype>(firstVisibleLine() + std::max(0, point.y()) / m_lineHeight,
                                                 0, m_text.lineCount() - 1);
    const int x = point.x() - kMargin + horizontalScrollBar()->value();
    // Half a cell is added to round to the nearer edge: with cells of 8 pixels, x = 11 gives 1 and
    // x = 13 gives 2.
    const qsizetype display = std::max(0, (x + m_charWidth / 2) / m_charWidth);
    const QString text = m_text.line(line);
    // Whole display columns: the nearer character edge.
    qsizetype column = 0;
    qsizetype shown = 0;
    while (column < text.size()) {
        const qsizetype next =
            text.at(column) == QLatin1Char('\t') ? (shown / kTabColumns + 1) * kTabColumns : shown + 1;
        if (display < next && display - shown < next - display)
            break;
        if (display < next) {
            ++column;
            break;
        }
        shown = next;
        ++column;
    }
    return Position{line, column};
}

void LogTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    const QPalette& colours = palette();
    painter.setFont(font());
    const qsizetype first = firstVisibleLine();
    // One line more than fits is included, so that a line cut off at the bottom is drawn too.
    const qsizetype last = std::min(m_text.lineCount() - 1, first + viewport()->height() / m_lineHeight + 1);
    const int left = kMargin - horizontalScrollBar()->value();
    const Position selStart = std::min(m_anchor, m_caret);
    const Position selEnd = std::max(m_anchor, m_caret);
    for (qsizetype i = first; i <= last; ++i) {
        const int top = int(i - first) * m_lineHeight;
        // Lines outside the area to repaint are skipped before they are decoded.
        if (top > area.bottom() || top + m_lineHeight < area.top())
            continue;
        QString line = m_text.line(i);
        if (hasSelection() && selStart.line <= i && i <= selEnd.line) {
            // Measured on the line while it still holds its tabs; after the expansion below,
            // displayColumn would take wrong positions.
            const qsizetype from = i == selStart.line ? displayColumn(line, selStart.column) : 0;
            // A selected line end shows as one more column.
            const qsizetype to =
                i == selEnd.line ? displayColumn(line, selEnd.column) : displayColumn(line, line.size()) + 1;
            // The background is filled before the text is drawn, or it would cover it.
            painter.fillRect(
                QRect(left + int(from) * m_charWidth, top, int(to - from) * m_charWidth, m_lineHeight),
                colours.brush(QPalette::Highlight));
        }
        // Each tab becomes spaces up to the next stop, five of them after three characters. From
        // here on an index into the line is a display column.
        if (line.contains(QLatin1Char('\t'))) {
            QString expanded;
            for (const QChar c : line) {
                if (c == QLatin1Char('\t'))
                    expanded += QString(kTabColumns - expanded.size() % kTabColumns, QLatin1Char(' '));
                else
                    expanded += c;
            }
            line = expanded;
        }
        // Drawn a character at a time where the selection changes colour:
        // the grid stays that of the fixed-pitch font.
        auto draw = [&](qsizetype from, qsizetype to, const QColor& colour) {
            if (to <= from)
                return;
            painter.setPen(colour);
            painter.drawText(left + int(from) * m_charWidth, top + m_ascent, line.mid(from, to - from));
        };
        if (hasSelection() && selStart.line <= i && i <= selEnd.line) {
            // The selection's columns count characters of the unexpanded line, so it is fetched
            // again to convert them.
            const QString original = m_text.line(i);
            const qsizetype from = i == selStart.line ? displayColumn(original, selStart.column) : 0;
            const qsizetype to = i == selEnd.line ? displayColumn(original, selEnd.column) : line.size();
            draw(0, from, colours.color(QPalette::Text));
            draw(from, to, colours.color(QPalette::HighlightedText));
            draw(to, line.size(), colours.color(QPalette::Text));
        } else {
            draw(0, line.size(), colours.color(QPalette::Text));
        }
    }
    // The caret is a bar one pixel wide, drawn last so that it lies over text and highlight, and
    // only while the view has the focus.
    if (hasFocus() && m_caret.line >= first && m_caret.line <= last) {
        const int x = left + int(displayColumn(m_text.line(m_caret.line), m_caret.column)) * m_charWidth;
        const int top = int(m_caret.line - first) * m_lineHeight;
        painter.fillRect(QRect(x, top, 1, m_lineHeight), colours.color(QPalette::Text));
    }
}

// Steps back over separators, then over the word before them: in "foo, bar" from column 5 to 0. At
// the start of a line it goes to the end of the line above, and at the start of the text it stays.
LogTextView::Position LogTextView::wordLeft(Position from) const
{
    if (from.column == 0)
        return from.line > 0 ? Position{from.line - 1, m_text.lineLength(from.line - 1)} : from;
    const QString line = m_text.line(from.line);
    qsizetype c = from.column;
    while (c > 0 && !isWordChar(line.at(c - 1)))
        --c;
    while (c > 0 && isWordChar(line.at(c - 1)))
        --c;
    return Position{from.line, c};
}

// Steps over the rest of the word, then over the separators behind it: in "foo, bar" from column 0
// to 5. At the end of a line it goes to the start of the next.
LogTextView::Position LogTextView::wordRight(Position from) const
{
    const QString line = m_text.line(from.line);
    if (from.column >= line.size())
        return from.line + 1 < m_text.lineCount() ? Position{from.line + 1, 0} : from;
    qsizetype c = from.column;
    while (c < line.size() && isWordChar(line.at(c)))
        ++c;
    while (c < line.size() && !isWordChar(line.at(c)))
        ++c;
    return Position{from.line, c};
}

// Puts the goal column back after setSelection has cleared it, so a run of up and down moves keeps
// its column. With select the anchor stays and the selection stretches to the new caret.
void LogTextView::moveTo(Position caret, bool select)
{
    const qsizetype goal = m_goalColumn;
    setSelection(select ? m_anchor : caret, caret);
    m_goalColumn = goal;
}

bool LogTextView::event(QEvent* event)
{
    // The window's menu shortcuts must not take the editing keys from the text.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead
        // of triggering a shortcut. Printable keys count only without Ctrl and Alt, so menu
        // shortcuts such as Ctrl+F still work.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll) || key->key() == Qt::Key_Home ||
            key->key() == Qt::Key_End || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
            (!key->text().isEmpty() && key->text().at(0).isPrint() &&
             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void LogTextView::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    // The first move of a run stores the display column, and later ones aim for it. From column 20
    // through a line of 5 characters to one of 30, the caret goes to 5 and then back to 20 when
    // there are no tabs.
    auto vertical = [&](qsizetype lines) {
        const QString from = m_text.line(m_caret.line);
        if (m_goalColumn < 0)
            m_goalColumn = displayColumn(from, m_caret.column);
        const qsizetype line = std::clamp<qsizetype>(m_caret.line + lines, 0, m_text.lineCount() - 1);
        moveTo(Position{line, columnAtDisplay(m_text.line(line), m_goalColumn)}, shift);
    };
    switch (event->key()) {
    case Qt::Key_Left:
        // Without Shift, a selection collapses to its start, and to its end for the right arrow,
        // instead of moving one character on.
        if (!shift && hasSelection())
            moveTo(std::min(m_anchor, m_caret), false);
        else if (control)
            moveTo(wordLeft(m_caret), shift);
        else if (m_caret.column > 0)
            moveTo(Position{m_caret.line, m_caret.column - 1}, shift);
        else if (m_caret.line > 0)
            moveTo(Position{m_caret.line - 1, m_text.lineLength(m_caret.line - 1)}, shift);
        // Cleared here because moveTo restores the old goal column.
        m_goalColumn = -1;
        return;
    case Qt::Key_Right:
        if (!shift && hasSelection())
            moveTo(std::max(m_anchor, m_caret), false);
        else if (control)
            moveTo(wordRight(m_caret), shift);
        else if (m_caret.column < m_text.lineLength(m_caret.line))
            moveTo(Position{m_caret.line, m_caret.column + 1}, shift);
        else if (m_caret.line + 1 < m_text.lineCount())
            moveTo(Position{m_caret.line + 1, 0}, shift);
        m_goalColumn = -1;
        return;
    case Qt::Key_Up:
        vertical(-1);
        return;
    case Qt::Key_Down:
        vertical(1);
        return;
    case Qt::Key_PageUp:
        // The view is scrolled before the caret moves by the same number of lines, so away from
        // the ends of the text the caret keeps its height in the window.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - int(visibleLineCount()));
        vertical(-visibleLineCount());
        return;
    case Qt::Key_PageDown:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(visibleLineCount()));
        vertical(visibleLineCount());
        return;
    case Qt::Key_Home:
        moveTo(control ? Position{} : Position{m_caret.line, 0}, shift);
        return;
    case Qt::Key_End:
        moveTo(control ? m_text.end() : Position{m_caret.line, m_text.lineLength(m_caret.line)}, shift);
        return;
    case Qt::Key_Backspace:
        // With no selection, the anchor is set one place back and the insert deletes what lies
        // between. At column 0 that is the line end above, which joins the two lines. At the start
        // of the text anchor and caret stay equal and nothing happens.
        if (!hasSelection())
            m_anchor = m_caret.column > 0 ? Position{m_caret.line, m_caret.column - 1}
                       : m_caret.line > 0 ? Position{m_caret.line - 1, m_text.lineLength(m_caret.line - 1)}
                                          : m_caret;
        insertPlainText(QString());
        return;
    case Qt::Key_Delete:
        // Mirrors Backspace: at the end of a line the next line is joined on, and at the end of
        // the text nothing changes.
        if (!hasSelection())
            m_anchor = m_caret.column < m_text.lineLength(m_caret.line)
                           ? Position{m_caret.line, m_caret.column + 1}
                       : m_caret.line + 1 < m_text.lineCount() ? Position{m_caret.line + 1, 0}
                                                               : m_caret;
        insertPlainText(QString());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        insertPlainText(QStringLiteral("\n"));
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Keys pressed with Ctrl or Alt, and those that give no printable text, go on to the base
    // class.
    if (!typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        (typed.at(0).isPrint() || typed.at(0) == QLatin1Char('\t'))) {
        insertPlainText(typed);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LogTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const Position at = positionAt(event->position().toPoint());
    // With Shift the old anchor stays, so the click extends the selection; otherwise anchor and
    // caret both go to the click.
    setSelection((event->modifiers() & Qt::ShiftModifier) ? m_anchor : at, at);
}

void LogTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The anchor set by the press stays, and only the caret follows the mouse.
    setSelection(m_anchor, positionAt(event->position().toPoint()));
}

void LogTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Position at = positionAt(event->position().toPoint());
    const QString line = m_text.line(at.line);
    qsizetype from = at.column;
    qsizetype to = at.column;
    // Grows both ways from the click, so a click at either edge of a word selects it too. Between
    // two separators both ends stay put and the selection is empty.
    while (from > 0 && isWordChar(line.at(from - 1)))
        --from;
    while (to < line.size() && isWordChar(line.at(to)))
        ++to;
    setSelection(Position{at.line, from}, Position{at.line, to});
}

void LogTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Repaints because the caret is drawn only with the focus; the same holds when the focus is
    // lost.
    viewport()->update();
}

void LogTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
