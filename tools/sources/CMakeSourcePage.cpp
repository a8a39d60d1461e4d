/*
 * Writes an HTML page of the data set's sources and opens it on the desktop. Run asks for the file
 * and hands over to WritePage, which writes the page head, walks the source table in the chosen
 * index order and passes the Info and Title of each source through LinkFinders to get the links
 * for its row. PageRun is set up before the tables are opened, so it cleans up whether WritePage
 * returns or raises. Committing the file is the last step of the writing, and only after it is the
 * desktop asked to open the page.
 */
#include "tools/sources/CMakeSourcePage.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FindAndReplace.h"
#include "core/Module1.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/windows/IUserQuestions.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/TextOutputFile.h"
#include "tools/sources/SourcePanels.h"

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <QRadioButton>

namespace
{

const QString kSource = QStringLiteral("[frmMain.RunMakeSourcePage]");

QString escaped(const QString& text)
{
    return Module1::Strings().HTMLEncode(text, true);
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The two link finders: the first match of a text, regular expression,
// matching case.
struct LinkFinders {
    FindAndReplace web;
    FindAndReplace mail;

    LinkFinders()
    {
        for (FindAndReplace* f : {&web, &mail}) {
            f->setUseRegExp(true);
            f->setWholeWord(false);
            f->setMatchCase(true);
        }
        // The last character has a narrower set than the rest, without the dot and the
        // parentheses, so punctuation that closes a sentence stays out of the link: an address
        // followed by "page.htm)." is matched up to "page.htm".
        web.setPattern(QStringLiteral("http:\\/\\/[-/()~._&?=%a-zA-Z0-9]+[-/~_&?=%a-zA-Z0-9]"));
        // At least two characters are needed on either side of the "@", since each side is one
        // letter or digit followed by one or more further characters.
        mail.setPattern(QStringLiteral("[a-zA-Z0-9][-_.a-zA-Z0-9]+@[a-zA-Z0-9][-_.a-zA-Z0-9]+"));
    }

    static QString first(FindAndReplace& finder, const QString& text)
    {
        const RegExpMatches matches = finder.FindFirst(text);
        return matches.isEmpty() ? QString() : matches.first().Value;
    }

    // The page and e-mail links of one source's Info and Title.
    QString links(const QString& info, const QString& title)
    {
        // The page links are put together first, then the mail links, so a row shows both kinds
        // grouped, whichever text they came from. Info is searched before Title.
        QString pages;
        QString mails;
        for (const QString* text : {&info, &title}) {
            if (!text->contains(QStringLiteral("http:")))
                continue;
            // The match is escaped once and then used both as the link target and as its visible
            // text. This is needed because the pattern lets "&" through, which has a meaning of
            // its own in markup.
            const QString match = escaped(first(web, *text));
            if (match.isEmpty())
                continue;
            // The break goes between two page links only: with one in Info and one in Title the
            // result is link, "<br>", link. Mail links need no such step, as each ends in its own
            // "&nbsp;".
            if (!pages.isEmpty())
                pages += QStringLiteral("<br>");
            pages += QStringLiteral("Page: <a href=") + quoted(match) + QLatin1Char('>') + match +
                     QStringLiteral("</a>");
        }
        for (const QString* text : {&info, &title}) {
            const QString match = escaped(first(mail, *text));
            if (match.isEmpty())
                continue;
            mails += QStringLiteral("EMail: <a href=") + quoted(QStringLiteral("mailto:") + match) +
                     QLatin1Char('>') + match + QStringLiteral("</a>&nbsp;");
        }
        // The break is added only when both groups have something; otherwise one of them is empty
        // and the plain concatenation below gives the other, or an empty text when nothing was
        // found. WritePage takes the empty text to mean a source without links.
        if (!pages.isEmpty() && !mails.isEmpty())
            return pages + QStringLiteral("<br>") + mails;
        return pages + mails;
    }
};

// Restores the pointer, hides the progress bar and closes the tables however
// the page ends.
struct PageRun {
    IMainWindowServices& window;
    bool progressShown = false;

    explicit PageRun(IMainWindowServices& w) : window(w)
    {
        // Qt keeps override cursors on a stack, so this call must be matched by exactly one
        // restoreOverrideCursor, which the destructor makes.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~PageRun()
    {
        // An exception that leaves a destructor ends the program, and this one may run while
        // another exception is already on its way to Run. A failure to close the tables is
        // therefore dropped, and the pointer is still restored.
        try {
            window.Project().CloseAllTables();
        } catch (...) {
        }
        QGuiApplication::restoreOverrideCursor();
        if (progressShown)
            window.HideProgress();
    }
};

} // namespace

CMakeSourcePage::CMakeSourcePage(IMainWindowServices& window) : m_window(window) {}

void CMakeSourcePage::RunFromPanel(IMainWindowServices& window)
{
    Options options;
    // A control that is not on the panel leaves the default in Options: order 0, named
    // "Abbreviation", and only sources with links.
    if (auto* order = PanelReader::Optional(window, MakeSourcePagePanel::cmbSourceOrder)) {
        options.Order = order->currentIndex();
        options.OrderName = order->currentText().trimmed();
    }
    if (auto* all = PanelReader::Optional(window, MakeSourcePagePanel::optMSPSources(1)))
        options.AllSources = all->isChecked();
    CMakeSourcePage(window).Run(options);
}

bool CMakeSourcePage::Run(const Options& options)
{
    // Reset before the question, so that a cancelled run shows 0 instead of the counts of the run
    // before.
    Sources = Rows = 0;
    const QString path = m_window.Questions().AskSaveFileName(
        m_window.Owner(), QStringLiteral("Save Source page HTML as..."), QStringLiteral("HTML Documents|*.htm;*.html"),
        QStringLiteral("htm"), QStringLiteral("Arbo Sources.htm"));
    if (path.isEmpty())
        return false;
    try {
        WritePage(options, path);
    } catch (const ArbouError& error) {
        m_window.ShowError(error);
        return false;
    } catch (const std::exception& error) {
        // Other exceptions bring only a text, so they are wrapped with the code -1 to be shown
        // through the same ShowError as the program's own errors.
        m_window.ShowError(ArbouError(-1, kSource, QString::fromLocal8Bit(error.what())));
        return false;
    }
    m_window.OpenWithDesktop(path, QString());
    return true;
}

void CMakeSourcePage::WritePage(const Options& options, const QString& path)
{
    // WritePage can be called without Run, so it starts the counts itself.
    Sources = Rows = 0;
    PageRun run(m_window);
    LinkFinders finders;
    CArboDB& db = m_window.Project();
    TextOutputFile page(path, kSource);

    // Every underscore goes, not just a trailing one: the prefix "my_tree_" gives "mytree".
    const QString project = escaped(db.ProjectPrefix().remove(QLatin1Char('_')));
    const QString lines[] = {
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html>"),
        QStringLiteral("<!-- Arbo sources sorted by ") + options.OrderName + QStringLiteral(" -->"),
        QStringLiteral("<head>"),
        QStringLiteral("<style>"),
        QStringLiteral(" table { border-collapse:collapse; } "),
        QStringLiteral(" th, td { border:1px solid #ccc; } "),
        QStringLiteral(" th { vertical-align:bottom;text-align:left; "),
        QStringLiteral("  font-size: 11pt; } "),
        QStringLiteral(" td { font-family: arial,helvetica; "),
        QStringLiteral("  font-size: 11pt; padding:5px 3px; vertical-align:top; } "),
        QStringLiteral(" .extra { margin-left:1em; font-family: arial,helvetica; font-size: 10pt; } "),
        QStringLiteral(" .datestamp { font-style:italic; } "),
        QStringLiteral("</style>"),
        QStringLiteral("<title>Arbo Sources - ") + project + QStringLiteral("</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<h1>Arbo Sources - ") + project + QStringLiteral("</h1>"),
        QStringLiteral("<h2>") + escaped(m_window.DataSetName()) + QStringLiteral("</h2>"),
        QStringLiteral("<table>"),
        QStringLiteral("<tr>"),
        QStringLiteral(" <th>Number</th>"),
        QStringLiteral(" <th>Abbreviation</th>"),
        QStringLiteral(" <th>Title</th>"),
        QStringLiteral("</tr>"),
    };
    for (const QString& line : lines)
        page.Line(line);

    const QString alias = QStringLiteral("m");
    db.OpenTable(QStringLiteral("M"), alias);
    DATA4* m = db.GetTable(alias);
    // Null in a project whose table has no DSID field; the walk then takes the records of the
    // whole table.
    FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("m.DSID"));
    // Projects before structure 5 number their sources by MajNum alone.
    FIELD4* refId = db.GetFieldIfExists(QStringLiteral("m.Ref_ID"));
    if (!refId)
        refId = db.GetField(QStringLiteral("m.MajNum"));
    FIELD4* abbrev = db.GetField(QStringLiteral("m.Abbrev"));
    FIELD4* title = db.GetField(QStringLiteral("m.Title"));
    FIELD4* info = db.GetField(QStringLiteral("m.Info"));
    // The index for order 1 must fit the number shown in the first column, so it depends on Ref_ID
    // in the same way as refId above.
    const QString tags[] = {QStringLiteral("m.MJBYABBR"),
                            db.FieldExists(QStringLiteral("m.Ref_ID")) ? QStringLiteral("m.BYREFID")
                                                                       : QStringLiteral("m.MJBYNUM"),
                            QStringLiteral("m.MJBYTITL")};
    // An order outside the list is moved to its nearer end: -1, which a combo box gives when
    // nothing is selected, sorts by abbreviation, and 7 would sort by title.
    db.SelectTag(tags[qBound(0, options.Order, 2)]);

    const qint32 records = db.RecordCount(alias);
    m_window.ShowProgress(records);
    m_window.SetProgress(0);
    // Set only once the bar is up, so that PageRun does not hide a bar that this page never
    // showed.
    run.progressShown = true;
    const qint32 ds = m_window.DataSetID();
    if (records > 0) {
        for (int rc = d4top(m); rc == 0 && !d4eof(m); rc = d4skip(m, 1)) {
            // d4skip also stops on records that are marked deleted, so they are passed over here,
            // before anything is counted.
            if (d4deleted(m) || (dsid && f4long(dsid) != ds))
                continue;
            ++Sources;
            if (Sources % kProgressInterval == 0)
                m_window.SetProgress(qMin(Sources, records));
            const QString titleText = CodeBase::MemoString(title);
            QString links = finders.links(CodeBase::MemoString(info), titleText);
            // A source left out here has already been counted in Sources but not in Rows, so the
            // difference between the two is the number of sources without a link.
            if (links.isEmpty() && !options.AllSources)
                continue;
            if (links.isEmpty())
                links = QStringLiteral("&nbsp;");
            ++Rows;
            page.Line(QStringLiteral("<tr>"));
            page.Line(QStringLiteral(" <td>") + QString::number(f4long(refId)) + QStringLiteral("</td>"));
            page.Line(QStringLiteral(" <td>") + escaped(CodeBase::FieldString(abbrev)) + QStringLiteral("</td>"));
            // The cell stays open here: the block with the links belongs under the title in the
            // same cell, which is closed after it.
            page.Line(QStringLiteral(" <td>") + escaped(titleText));
            page.Line(QStringLiteral("  <div class=") + quoted(QStringLiteral("extra")) + QLatin1Char('>') + links +
                      QStringLiteral("</div>"));
            page.Line(QStringLiteral(" </td>"));
            page.Line(QStringLiteral("</tr>"));
        }
        // The loop ends on any nonzero code, an error as well as the end of the table, so the
        // error state is checked before the page is completed. If this raises, Commit is not
        // reached.
        db.CheckError(0, QStringLiteral("reading the sources"));
    }

    const QDateTime when = Now.isValid() ? Now : QDateTime::currentDateTime();
    page.Line(QStringLiteral("</table>"));
    page.Line(QStringLiteral("<div class=") + quoted(QStringLiteral("datestamp")) + QStringLiteral(">As of ") +
              QLocale::system().toString(when, QLocale::ShortFormat) + QStringLiteral("</div>"));
    page.Line(QStringLiteral("</body>"));
    page.Line(QStringLiteral("</html>"));
    page.Commit();
}
