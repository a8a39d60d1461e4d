/*
 * Compares names written in header files with the controls that ToolFrames really creates. The
 * function declaredNames reads the headers as text from ARBOU_SOURCE_DIR when the tests run, and
 * recognises the declarations line by line with regular expressions. The tests then check that
 * names and controls match in both directions, that each run button's frame is declared, and that
 * the program's sources do not spell the names out again. A declaration laid out so that the
 * patterns do not match it is not seen here, so new ones must keep the form of the others.
 */
#include "app/ToolFrames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

// The tools read their option controls only through the names their
// families' panel headers declare (tools/<family>/<Family>Panels.h): each
// declared name must be a control of the declared kind on the declared
// frame, and no source of the program may write a control's name again as a
// string.

namespace
{

// Paths are relative to the source folder and use forward slashes. The last test compares them as
// text with the files it finds, to leave these headers out of its search.
const char* const kHeaders[] = {"tools/people/PeoplePanels.h",  "tools/events/EventPanels.h",
                                "tools/sources/SourcePanels.h", "tools/rules/RulesPanels.h",
                                "tools/reports/ReportPanels.h", "app/ToolFrames.h"};

// One declared name: its namespace, the frames that namespace declares,
// the widget class and whether it names an array.
struct Declared {
    QString space;
    QString text;
    QString kind;
    // For an array, text holds the name without an index; its controls are called text(0), text(1)
    // and so on.
    bool array = false;
    // Filled in only when the namespace has been read to its end. An empty list means that any
    // frame will do.
    QList<int> frames;
    QString header;
};

// Gives an empty text if the file cannot be opened; declaredNames reports that as a failure.
QString sourceFile(const QString& relative)
{
    QFile file(QStringLiteral(ARBOU_SOURCE_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Walks through each header line by line, remembering the namespace it is in, the frame numbers
// seen there and whether it is inside a table.
QList<Declared> declaredNames()
{
    // The name must stand alone on its line, with the brace on the next one. A line with the brace
    // at its end is not taken as the start of a namespace.
    static const QRegularExpression space(QStringLiteral(R"(^namespace (\w+)\s*$)"));
    static const QRegularExpression frame(QStringLiteral(R"(inline constexpr int \w*Frame = (\d+);)"));
    // Matches a single name or array with its quoted text, and also the head of a table, which
    // leaves the third and fourth captures empty. The "re" delimiter is needed because the pattern
    // itself contains a closing bracket followed by a quote.
    static const QRegularExpression name(
        QStringLiteral(R"re(Control(Name|Array)<(\w+)>\s*(?:(\w+)\{"(\w+)"\}|\w+\[\]))re"));
    static const QRegularExpression element(QStringLiteral(R"re(ControlName<(\w+)>\{"(\w+)"\})re"));
    QList<Declared> names;
    for (const char* header : kHeaders) {
        const QString text = sourceFile(QString::fromLatin1(header));
        EXPECT_FALSE(text.isEmpty()) << header;
        QString current;
        QList<int> frames;
        bool inTable = false;
        // Marks where this header's names begin, so that close() cannot touch names from an
        // earlier header whose namespace has the same name.
        const qsizetype first = names.size();
        // Hands the collected frame numbers to the names of the namespace just read. Doing this at
        // the end lets a frame constant stand before or after the names.
        auto close = [&] {
            for (qsizetype i = first; i < names.size(); ++i)
                if (names[i].space == current)
                    names[i].frames = frames;
        };
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (const auto m = space.match(line); m.hasMatch()) {
                // Must come before current and frames change, as it still needs the values of the
                // namespace that is ending.
                close();
                current = m.captured(1);
                frames.clear();
                continue;
            }
            if (const auto m = frame.match(line); m.hasMatch()) {
                frames << m.captured(1).toInt();
                continue;
            }
            // A table of single names, over one line or more: each element
            // declared on its own.
            if (line.contains(QStringLiteral("[] = {")))
                inTable = true;
            if (inTable) {
                for (auto it = element.globalMatch(line); it.hasNext();) {
                    const auto m = it.next();
                    names.append(
                        {current, m.captured(2), m.captured(1), false, {}, QString::fromLatin1(header)});
                }
                // Checked on the opening line too, so a table written on a single line ends there
                // and does not swallow the lines after it.
                inTable = !line.contains(QStringLiteral("};"));
                continue;
            }
            // An empty fourth capture is the head of a table, which names no control itself.
            if (const auto m = name.match(line); m.hasMatch() && !m.captured(4).isEmpty()) {
                EXPECT_EQ(m.captured(3), m.captured(4)) << "declared under another identifier";
                names.append({current,
                              m.captured(4),
                              m.captured(2),
                              m.captured(1) == QLatin1String("Array"),
                              {},
                              QString::fromLatin1(header)});
            }
        }
        // No namespace line follows the last block, so it has to be closed here.
        close();
    }
    return names;
}

QString kindOf(const QWidget* control)
{
    return QString::fromLatin1(control->metaObject()->className());
}

struct PanelNamesTest : ::testing::Test {
    QWidget parent;
    ToolFrames frames{&parent};

    // Whether the control lies on one of the frames (any frame when none is
    // declared: the Standard and Report Options).
    bool onFrame(const QWidget* control, const QList<int>& indexes) const
    {
        // Without declared frames there is nothing to compare, so any position is accepted.
        if (indexes.isEmpty())
            return true;
        for (int index : indexes)
            if (frames.Frame(index) && frames.Frame(index)->isAncestorOf(control))
                return true;
        return false;
    }
};

} // namespace

TEST_F(PanelNamesTest, EveryDeclaredNameIsAControlOfItsKindOnItsFrame)
{
    const QList<Declared> names = declaredNames();
    // Each family's header and the Standard Options declare some.
    ASSERT_GT(names.size(), 100);
    QSet<QString> found;
    for (const Declared& d : names) {
        SCOPED_TRACE(qPrintable(d.space + QStringLiteral("::") + d.text));
        QList<QWidget*> controls;
        if (d.array) {
            // The pattern is not anchored, so the loop also compares lengths: in "chkExpImg(2)" it
            // covers all 12 characters, while a longer name that merely contains this would match
            // only in part and be passed over.
            const QRegularExpression element(QRegularExpression::escape(d.text) +
                                             QStringLiteral(R"(\(\d+\))"));
            for (const QString& control : frames.ControlNames())
                if (element.match(control).capturedLength() == control.size())
                    controls << frames.Control(control);
        } else if (QWidget* control = frames.Control(d.text)) {
            controls << control;
        }
        // Ends the whole test, since the checks below would pass without looking at anything if
        // the list were empty.
        ASSERT_FALSE(controls.isEmpty()) << "no control of that name";
        for (QWidget* control : std::as_const(controls)) {
            // Accepts subclasses of the declared class, so a header may declare a more general
            // widget type than the one created.
            EXPECT_TRUE(control->inherits(d.kind.toLatin1().constData()))
                << qPrintable(control->objectName()) << " is a " << qPrintable(kindOf(control));
            EXPECT_TRUE(onFrame(control, d.frames)) << qPrintable(control->objectName());
            // Collected by object name and compared with ControlNames() below, so the two must
            // agree for a control to count as declared.
            found.insert(control->objectName());
        }
    }
    // Every option control of the tool frames has its declared name; only
    // the frames themselves and their run buttons go without.
    for (const QString& control : frames.ControlNames()) {
        if (control.startsWith(QLatin1String("frmFunctions(")) ||
            control.startsWith(QLatin1String("cmds(")) || control == QLatin1String("frmLog") ||
            control == QLatin1String("frmReportOptions"))
            continue;
        EXPECT_TRUE(found.contains(control)) << qPrintable(control) << " has no declared name";
    }
}

TEST_F(PanelNamesTest, EveryRunButtonIsOnTheFrameItsToolDeclares)
{
    QSet<int> declared;
    for (const Declared& d : declaredNames())
        for (int frame : d.frames)
            declared.insert(frame);
    // The same pattern as in declaredNames; the two must be changed together.
    static const QRegularExpression frame(QStringLiteral(R"(inline constexpr int \w*Frame = (\d+);)"));
    // Reads the frame constants once more, straight from the text, because a namespace that
    // declares a frame but no controls leaves no entry in the list above.
    for (const char* header : kHeaders)
        for (auto it = frame.globalMatch(sourceFile(QString::fromLatin1(header))); it.hasNext();)
            declared.insert(it.next().captured(1).toInt());
    // Covers frames 0 to 48. Each needs a run button and a declared frame constant.
    for (int index = 0; index < 49; ++index) {
        ASSERT_NE(frames.RunButton(index), nullptr) << index;
        EXPECT_TRUE(declared.contains(index)) << "frame " << index << " is declared by no tool";
    }
}

TEST_F(PanelNamesTest, NoSourceWritesAControlNameAsAString)
{
    QSet<QString> controlWords;
    for (const Declared& d : declaredNames())
        controlWords.insert(d.text);
    // Added by hand because the run buttons have no declared name of their own.
    controlWords.insert(QStringLiteral("cmds"));
    // A control's name in quotes, whole or as the start of an element.
    static const QRegularExpression quoted(QStringLiteral(R"re("(\w+)(?:\(|%|")")re"));
    // Holds the files that are allowed to contain the names, since they are the place of
    // declaration.
    QSet<QString> headers;
    for (const char* header : kHeaders)
        headers.insert(QString::fromLatin1(header));
    QStringList offenders;
    for (const char* folder : {"app", "tools"}) {
        QDirIterator it(QStringLiteral(ARBOU_SOURCE_DIR "/") + QString::fromLatin1(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Made relative so that it can be compared with kHeaders and gives a short place in
            // the failure message.
            const QString relative = QDir(QStringLiteral(ARBOU_SOURCE_DIR)).relativeFilePath(path);
            // The tools' own dialogs name their own controls.
            const QString file = QFileInfo(path).fileName();
            // Files starting with "frm" are skipped, except those starting with "frmMain", which
            // are searched like the rest.
            if (headers.contains(relative) ||
                (file.startsWith(QLatin1String("frm")) && !file.startsWith(QLatin1String("frmMain"))))
                continue;
            QFile source(path);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << qPrintable(path);
            int lineNumber = 0;
            for (const QString& line : QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'))) {
                ++lineNumber;
                // Looks at each quoted word on the line, including any inside a source comment.
                // "cmds", "cmds(8)" and "cmds%1" are all caught, as the word may end at a quote, a
                // bracket or a percent sign.
                for (auto match = quoted.globalMatch(line); match.hasNext();) {
                    const QString word = match.next().captured(1);
                    if (controlWords.contains(word))
                        offenders << relative + QLatin1Char(':') + QString::number(lineNumber) +
                                         QStringLiteral(": ") + word;
                }
            }
        }
    }
    // Reports all places together, one to a line, so that a single run shows everything there is
    // to change.
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join(QLatin1Char('\n')));
}
