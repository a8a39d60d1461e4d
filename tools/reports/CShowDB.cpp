/*
 * Writes a listing of the structure of a project's database tables, as an HTML page or as
 * tab-separated text, together with C# class source for the same tables. Run opens the listing and
 * passes each table suffix in turn to listTable, which sends rows through Writer and appends that
 * table's class to one shared text builder. The class text goes to its own file only after the
 * last table. The listing is finished outside the main error handling, so a run that fails halfway
 * still shows the tables it reached. One table is open at a time, under a fixed alias.
 */
#include "tools/reports/CShowDB.h"

#include "core/ArbouError.h"
#include "core/CStringBuilder.h"
#include "core/CStrings.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/ProgramFolders.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/TextOutputFile.h"
#include "tools/reports/FieldDescriptions.h"
#include "tools/reports/ReportPanels.h"

#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>

namespace
{

const QString kSource = QStringLiteral("[frmMain.RunShowDB]");
const QString kCrLf = QStringLiteral("\r\n");
const QString kAlias = QStringLiteral("x");

QString escaped(const QString& text)
{
    return Module1::Strings().HTMLEncode(text, true);
}

// The text goes in unescaped, so it must not itself hold a quote mark; the same holds for the
// values given to attributes().
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// name="value" pairs joined by one blank.
QString attributes(std::initializer_list<std::pair<const char*, QString>> pairs)
{
    QStringList parts;
    for (const auto& [name, value] : pairs)
        parts << QString::fromLatin1(name) + QLatin1Char('=') + quoted(value);
    return parts.join(QLatin1Char(' '));
}

// Matches just these four spellings, lower case and without attributes; other markup in the text
// stays. The parameter is a copy, so the caller's string is unchanged.
QString withoutEmphasis(QString text)
{
    for (const char* tag : {"<strong>", "</strong>", "<em>", "</em>"})
        text.remove(QString::fromLatin1(tag));
    return text;
}

// Stops with the head element still open, because Run adds the title and closes it. The page
// declares windows-1252, so the bytes written must be in that code page for accented letters to
// show correctly.
const QStringList kPageHead = {
    QStringLiteral("<!doctype html>"),
    QStringLiteral("<html>"),
    QStringLiteral("<head>"),
    QStringLiteral("<meta charset=\"windows-1252\">"),
    QStringLiteral("<style>"),
    QStringLiteral("body {"),
    QStringLiteral(" font-family: Verdana,Arial,Helvetica;"),
    QStringLiteral(" padding-bottom:50em;"),
    QStringLiteral("}"),
    QStringLiteral("table.fields {"),
    QStringLiteral(" border-width:0; border-collapse:collapse; margin-top:1em;"),
    QStringLiteral("}"),
    QStringLiteral("td, th {"),
    QStringLiteral(" font-family:Verdana,Arial,Helvetica;"),
    QStringLiteral(" font-size:12px; "),
    QStringLiteral(" padding:2px 4px;"),
    QStringLiteral(" vertical-align:top; text-align:left;"),
    QStringLiteral("}"),
    QStringLiteral("th {"),
    QStringLiteral(" font-weight:bold;"),
    QStringLiteral(" vertical-align:bottom;"),
    QStringLiteral("}"),
    QStringLiteral("th.table-name {"),
    QStringLiteral(" background-color:#aaa;"),
    QStringLiteral(" padding:4px 4px;"),
    QStringLiteral("}"),
    QStringLiteral("td.field-number, th.field-number {"),
    QStringLiteral(" text-align:center;"),
    QStringLiteral("}"),
    QStringLiteral("td.field-type, th.field-type {"),
    QStringLiteral(" text-align:center;"),
    QStringLiteral("}"),
    QStringLiteral("td.table-tags {"),
    QStringLiteral(" padding-bottom:1em;"),
    QStringLiteral("}"),
    QStringLiteral("</style>"),
};

} // namespace

// The rows and cells of the page or of the plain listing.
class CShowDB::Writer
{
  public:
    // Keeps a reference to the file, which must therefore outlive the writer.
    Writer(TextOutputFile& file, bool html) : m_file(file), m_html(html) {}

    bool Html() const { return m_html; }
    TextOutputFile& File() { return m_file; }

    // The plain listing needs no row opening; there a row is simply the text up to the line end
    // written by RowEnd.
    void RowStart(const QString& attrs = QString())
    {
        if (m_html)
            m_file.Line(QStringLiteral(" <tr") + (attrs.isEmpty() ? QString() : QLatin1Char(' ') + attrs) +
                        QLatin1Char('>'));
    }
    void RowEnd() { m_file.Line(m_html ? QStringLiteral(" </tr>") : QString()); }
    // Header and attributes matter on the page only, first in the plain listing only, where every
    // cell but the first is preceded by a tab. The text is written as given, so project text must
    // pass through Text() beforehand. An empty page cell gets a non-breaking space.
    void Cell(bool header, const QString& attrs, const QString& text, bool first)
    {
        if (!m_html) {
            m_file.Text(first ? text : QLatin1Char('\t') + text);
            return;
        }
        const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
        m_file.Text(QStringLiteral("  <") + tag + (attrs.isEmpty() ? QString() : QLatin1Char(' ') + attrs) +
                    QLatin1Char('>') + (text.isEmpty() ? QStringLiteral("&nbsp;") : text) + QStringLiteral("</") +
                    tag + QLatin1Char('>'));
    }
    // Project text: escaped on the page, as it is in the listing.
    QString Text(const QString& text) const { return m_html ? escaped(text) : text; }

  private:
    TextOutputFile& m_file;
    bool m_html;
};

CShowDB::CShowDB(IMainWindowServices& window) : m_window(window) {}

void CShowDB::RunFromPanel(IMainWindowServices& window)
{
    Options options;
    // A partly checked box counts as checked. Without the box the default in Options stands.
    if (auto* html = PanelReader::Optional(window, ShowDBPanel::chkSDBHTML))
        options.ShowHTML = html->checkState() != Qt::Unchecked;
    CShowDB(window).Run(options);
}

QStringList CShowDB::TableSuffixes()
{
    // This order is the order of the page's links, of the listing and of the generated classes.
    // Upper-casing leaves the dollar sign as it is.
    return QStringLiteral("$|n|npv|nd|npt|e|g|f|dna|p|ppv|pd|ppt|st|s|m|t|r|w|k|i|l|u|a|b|c|d")
        .toUpper()
        .split(QLatin1Char('|'));
}

// Returns true only when every table was listed, the class file was written and the listing was
// committed. False does not mean that nothing was shown, as a partial listing is still opened.
bool CShowDB::Run(const Options& options)
{
    // Both paths are cleared first, so that after a failed run they cannot point to the files of
    // an earlier one.
    ListingPath.clear();
    ClassTextPath.clear();
    CArboDB& db = m_window.Project();
    const QString folder = OutputFolder.isEmpty() ? ProgramFolders::UserFolder() : OutputFolder;
    const bool html = options.ShowHTML;
    CStringBuilder classText;
    bool ok = false;
    // Declared outside the try block so that the listing can still be completed after an error.
    std::unique_ptr<TextOutputFile> file;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    try {
        if (!QDir().mkpath(folder))
            throw ArbouError(RunTimeError::PathNotFound, kSource,
                             QStringLiteral("Cannot create ") + QDir::toNativeSeparators(folder));
        const QString title = QStringLiteral("Arbo Format ") + db.VersionInput;
        // The page has a fixed name, so each run writes to the same file; the plain listing gets a
        // name stamped to the second.
        const QString name = html ? QStringLiteral("Format.htm")
                                  : QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                                        QStringLiteral(".log");
        file = std::make_unique<TextOutputFile>(QDir(folder).filePath(name), kSource);
        Writer out(*file, html);
        const QStringList suffixes = TableSuffixes();
        if (html) {
            for (const QString& line : kPageHead)
                file->Line(line);
            file->Line(QStringLiteral("<title>") + escaped(title) + QStringLiteral("</title>"));
            file->Line(QStringLiteral("</head>"));
            file->Line(QStringLiteral("<body>"));
            file->Line(QStringLiteral("<h1>") + escaped(title) + QStringLiteral("</h1>"));
            file->Line(QStringLiteral("<p>From ") + escaped(db.ProjectFolder() + db.ProjectPrefix()) +
                       QStringLiteral("</p>"));
            file->Line(QStringLiteral("<p style=\"margin:0px;\">"));
            // Each link needs a target with the lower-case suffix as its id. listTable writes that
            // id for absent tables too, so no link is left dangling.
            for (const QString& suffix : suffixes)
                file->Line(QStringLiteral(" <a href=") + quoted(QLatin1Char('#') + suffix.toLower()) +
                           QStringLiteral(" title=") + quoted(CArboDB::TableSuffixToString(suffix)) +
                           QLatin1Char('>') + suffix + QStringLiteral("</a>"));
            file->Line(QStringLiteral("</p>"));
            file->Line(QStringLiteral("<table class=\"fields\">"));
        } else {
            file->Line(title);
        }
        for (qsizetype p = 0; p < suffixes.size(); ++p)
            listTable(out, db, suffixes.at(p), p, classText);
        db.IndexSurnames = false;
        // Reached only when all tables went through, so an error in any table means no class file
        // from this run. ClassTextPath is set after the commit for the same reason.
        TextOutputFile classFile(QDir(folder).filePath(QStringLiteral("CSharpFields.txt")), kSource);
        classFile.Text(classText.Text());
        classFile.Commit();
        ClassTextPath = classFile.Path();
        ok = true;
    } catch (const ArbouError& error) {
        // Swaps the wait cursor for an arrow while the message is up. Popping before pushing keeps
        // exactly one override on the stack, which the single restore further down removes.
        QGuiApplication::restoreOverrideCursor();
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        m_window.ShowError(error);
    } catch (const std::exception& error) {
        QGuiApplication::restoreOverrideCursor();
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        m_window.ShowError(ArbouError(-1, kSource, QString::fromLocal8Bit(error.what())));
    }
    // An error inside listTable skips its CloseTable, so the table may still be open here. A
    // failure to close is swallowed so that the listing still gets finished.
    try {
        // Also removes the program's own index files the tables were opened
        // with.
        db.CloseAllTables();
    } catch (...) {
    }
    QGuiApplication::restoreOverrideCursor();
    // Empty when the folder could not be made or the listing could not be opened; that error has
    // already been shown.
    if (!file)
        return false;
    // What was written so far is kept and shown, also after an error.
    try {
        if (html) {
            file->Line(QStringLiteral("</table>"));
            file->Line(QStringLiteral("</body>"));
            file->Line(QStringLiteral("</html>"));
        }
        file->Commit();
        ListingPath = file->Path();
    } catch (const ArbouError& error) {
        m_window.ShowError(error);
        return false;
    }
    if (html)
        m_window.OpenWithDesktop(ListingPath, QString());
    else
        m_window.ShowFileInLog(ListingPath);
    return ok;
}

void CShowDB::listTable(Writer& out, CArboDB& db, const QString& suffix, qsizetype position,
                        CStringBuilder& classText)
{
    const QString description = CArboDB::TableSuffixToString(suffix);
    const QString heading = suffix + QStringLiteral(" - ") + description;
    const FileSystem& fs = Module1::FileSystem();
    // An absent table gets a heading row only and returns before anything is opened, so it adds no
    // class either.
    if (!fs.FileExists(fs.ResolvePath(db.ProjectFolder() + db.ProjectPrefix() + suffix + QStringLiteral(".dbf")))) {
        out.RowStart();
        out.Cell(true, attributes({{"colspan", QStringLiteral("5")}, {"class", QStringLiteral("table-name")},
                                   {"id", suffix.toLower()}}),
                 heading + QStringLiteral(" (not in this project)"), true);
        out.RowEnd();
        return;
    }
    // The alias is the same for every table, so it has to be released at the end of this method
    // before the next call can use it.
    db.OpenTable(suffix, kAlias);
    DATA4* table = db.GetTable(kAlias);
    // The position counts from 0: suffix N, second in the list, shows as table 1.
    m_window.StatusText(QStringLiteral("Processing table ") + QString::number(position) + QStringLiteral(" - '") +
                        suffix + QLatin1Char('\''));
    out.RowStart();
    out.Cell(true,
             attributes({{"colspan", QStringLiteral("5")}, {"class", QStringLiteral("table-name")},
                         {"id", suffix.toLower()}}),
             heading, true);
    out.RowEnd();

    // The fields.
    const auto cls = [](const char* name) { return attributes({{"class", QString::fromLatin1(name)}}); };
    out.RowStart();
    out.Cell(true, cls("field-number"), QStringLiteral("#"), true);
    out.Cell(true, cls("field-name"), QStringLiteral("Field"), false);
    out.Cell(true, cls("field-type"), QStringLiteral("Type"), false);
    out.Cell(true, cls("field-number"), QStringLiteral("Width"), false);
    out.Cell(true, cls("field-description"), QStringLiteral("Description"), false);
    out.RowEnd();
    const int fields = d4numFields(table);
    // CodeBase numbers fields from 1, and the listing shows that number; the generated classes use
    // the number less one.
    for (int i = 1; i <= fields; ++i) {
        FIELD4* field = d4fieldJ(table, i);
        const QString name = CodeBase::FieldName(field);
        // The key is suffix, dot, field name, all upper case, such as N.ID. The description may
        // carry its own emphasis tags, so it is not escaped for the page.
        QString text = FieldDescriptions::Lookup(suffix.toUpper() + QLatin1Char('.') + name.toUpper());
        if (!out.Html())
            text = withoutEmphasis(text);
        out.RowStart();
        out.Cell(false, cls("field-number"), QString::number(i), true);
        out.Cell(false, cls("field-name"), out.Text(name), false);
        out.Cell(false, cls("field-type"), out.Text(CArboDB::DataTypeToString(qint16(f4type(field)))), false);
        out.Cell(false, cls("field-number"), QString::number(f4len_v(field)), false);
        out.Cell(false, cls("field-description"), text, false);
        out.RowEnd();
    }

    // Reads the field list from the open table, so it has to come before CloseTable.
    AppendTableClassText(classText, table, description);

    // The index tags.
    QString tags;
    // Passing null asks for the first tag, and a null result ends the walk. A table without tags
    // gets no tag row.
    for (TAG4* tag = d4tagNext(table, nullptr); tag; tag = d4tagNext(table, tag)) {
        if (!tags.isEmpty())
            tags += QStringLiteral("<br>");
        tags += QStringLiteral("<strong>") + out.Text(CodeBase::TagAlias(tag)) + QStringLiteral("</strong>: ") +
                out.Text(CodeBase::TagExpression(tag));
    }
    if (!tags.isEmpty()) {
        out.RowStart();
        // The row fills the five columns of the table: one empty cell, one for the label and three
        // spanned by the tags.
        out.Cell(false, QString(), QString(), true);
        out.Cell(false, attributes({{"valign", QStringLiteral("top")}, {"align", QStringLiteral("left")}}),
                 db.HasOwnIndex(kAlias) ? QStringLiteral("<strong>Temporary Tags:</strong>")
                                        : QStringLiteral("<strong>Index Tags:</strong>"),
                 false);
        out.Cell(false, attributes({{"class", QStringLiteral("table-tags")}, {"colspan", QStringLiteral("3")}}), tags,
                 false);
        out.RowEnd();
    }
    db.CloseTable(kAlias);
}

void CShowDB::AppendTableClassText(CStringBuilder& builder, DATA4* table, const QString& description)
{
    QString className = description;
    // Turns the description into an identifier: "Parent/Child File" would become ParentChild, and
    // the class ArboParentChildTable. "File" is removed wherever it occurs, in this exact case.
    className.remove(QLatin1Char(' ')).remove(QStringLiteral("File")).remove(QLatin1Char('/'));
    builder.Append(QStringLiteral("public sealed class Arbo") + className + QStringLiteral("Table : IXBaseTableClass {") +
                   kCrLf);
    // Set when the table has a column named exactly ID. Otherwise the class gets an ID getter that
    // returns its first int column, kept in idLine.
    bool idOff = false;
    QString idLine;
    // The assignments are collected apart, because the loop writes the properties directly and the
    // body of LoadValues can only follow once they are all out.
    QString load;
    const int fields = d4numFields(table);
    for (int i = 1; i <= fields; ++i) {
        FIELD4* field = d4fieldJ(table, i);
        const QString name = CodeBase::FieldName(field);
        // Skipped columns get neither property nor assignment, yet they still use up an index.
        if (name.contains(QStringLiteral("SNDX"), Qt::CaseInsensitive) || name == QStringLiteral("TT"))
            continue;
        QString type, kind;
        switch (f4type(field)) {
        case 'C':
            // A character column of width 1 becomes a char, any other width a string; the reader's
            // field type has to change along with it.
            type = f4len_v(field) == 1 ? QStringLiteral("char") : QStringLiteral("string");
            kind = f4len_v(field) == 1 ? QStringLiteral("Character") : QStringLiteral("String");
            break;
        case 'D':
            type = QStringLiteral("DateTime?");
            kind = QStringLiteral("Date");
            break;
        case 'I':
            type = QStringLiteral("int");
            kind = QStringLiteral("Int32");
            break;
        case 'L':
            type = QStringLiteral("bool");
            kind = QStringLiteral("Boolean");
            break;
        case 'N':
            // Also an int like type I, but read through a different field class, which is why type
            // and kind are kept apart.
            type = QStringLiteral("int");
            kind = QStringLiteral("Number");
            break;
        case 'M':
            type = QStringLiteral("string");
            kind = QStringLiteral("Memo");
            break;
        default:
            continue;
        }
        // The index is the column's place in the table, not a count of the properties written. If
        // the second of three columns is skipped, the third still gets index 2.
        const QString index = QString::number(i - 1);
        builder.Append(QStringLiteral("[XBaseColumn(Field = ") + quoted(name) + QStringLiteral(", Index = ") + index +
                       QStringLiteral(")]") + kCrLf);
        builder.Append(QStringLiteral("public ") + type + QLatin1Char(' ') + name + QStringLiteral(" { get; private set; }") +
                       kCrLf);
        if (name == QStringLiteral("ID"))
            idOff = true;
        else if (type == QStringLiteral("int") && idLine.isEmpty())
            idLine = QStringLiteral("public int ID { get { return ") + name + QStringLiteral("; } }");
        // For a text column NAME at index 2 this gives: NAME = (xbRecord.Fields[2] as
        // XBaseFieldString).Value;
        load += name + QStringLiteral(" = (xbRecord.Fields[") + index + QStringLiteral("] as XBaseField") + kind +
                QStringLiteral(").Value;") + kCrLf;
        builder.Append(kCrLf);
    }
    // With neither an ID column nor an int column idLine is empty, and just blank lines are added.
    if (!idOff)
        builder.Append(idLine + kCrLf + kCrLf);
    builder.Append(QStringLiteral("public void LoadValues(IXBaseRecord xbRecord) {") + kCrLf);
    builder.Append(load);
    builder.Append(QStringLiteral("}") + kCrLf + QStringLiteral("}") + kCrLf + kCrLf);
}
