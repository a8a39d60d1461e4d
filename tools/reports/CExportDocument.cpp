/*
 * Brings an export to its file by two routes. Export takes a function that writes records: for
 * HTML it gathers them in a document and passes that to FinishExport, for XML it streams them to
 * the output and commits at the end. FinishExport can also be called with a document that is
 * already built, and then saves or transforms it. On both routes the user may edit the
 * stylesheet's parameters before the output is completed, and Cancel there ends the export without
 * it. The header element is added only after the records have been counted, so an empty export
 * stops before it.
 */
#include "tools/reports/CExportDocument.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "platform/xml/XML_Transform.h"
#include "platform/xml/XML_Utilities.h"
#include "platform/xml/XmlDocument.h"
#include "projectdb/CArboDB.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/reports/CExportData.h"
#include "tools/reports/CExportWriter.h"
#include "tools/reports/XML_Params.h"
#include "values/CArboDate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#ifndef ARBOU_VERSION_MAJOR
// Only the major number is tested above, so a build that defines it has to define the other two as
// well. With these fallbacks the generator text reads "Arbo Utility (0.0.00)".
#define ARBOU_VERSION_MAJOR 0
#define ARBOU_VERSION_MINOR 0
#define ARBOU_VERSION_REVISION 0
#endif

namespace
{

void fillExportHeader(xmlNodePtr element, IMainWindowServices& window)
{
    // One reading of the clock serves both values; two readings could fall on either side of
    // midnight and pair a date with the wrong time.
    const QDateTime now = QDateTime::currentDateTime();
    XML_Utilities::AddValueElement(element, QStringLiteral("project"), window.Project().ProjectFile());
    XML_Utilities::AddValueElement(element, QStringLiteral("dataset"), window.DataSetName());
    // The month as the user's locale abbreviates it; the clock in English.
    XML_Utilities::AddValueElement(element, QStringLiteral("date"),
                                   QLocale::system().toString(now.date(), QStringLiteral("dd MMM yyyy")));
    // "AP" switches "hh" to the 12-hour clock: 14:05:09 is written as "02:05:09 PM".
    XML_Utilities::AddValueElement(element, QStringLiteral("time"),
                                   QLocale::c().toString(now.time(), QStringLiteral("hh:mm:ss AP")));
    XML_Utilities::AddValueElement(element, QStringLiteral("generator"), CExportDocument::GeneratorText());
}

} // namespace

xmlNodePtr CExportDocument::AddExportHeader(xmlNodePtr root, IMainWindowServices& window)
{
    xmlNodePtr element = XML_Utilities::AddChildElement(root, QStringLiteral("export"), QString());
    fillExportHeader(element, window);
    return element;
}

void CExportDocument::AddExportHeader(CExportWriter& output, IMainWindowServices& window)
{
    fillExportHeader(output.NewRecord(QStringLiteral("export")), window);
}

QString CExportDocument::GeneratorText()
{
    // Only the last number is padded to two digits: 7, 5 and 3 give "7.5.03", while 7, 5 and 12
    // give "7.5.12".
    return QStringLiteral("Arbo Utility (%1.%2.%3)")
        .arg(ARBOU_VERSION_MAJOR)
        .arg(ARBOU_VERSION_MINOR)
        .arg(ARBOU_VERSION_REVISION, 2, 10, QLatin1Char('0'));
}

xmlNodePtr CExportDocument::AddPersonElement(xmlNodePtr parent, CArboPersonLoader& person,
                                             CArboNameLoader& name, qint32 personNumber, const QString& role,
                                             bool primary, IMainWindowServices& window)
{
    // The element is added before the person is loaded, so the caller gets an element back in
    // either case.
    xmlNodePtr element = XML_Utilities::AddChildElement(parent, QStringLiteral("person"), QString());
    if (!person.LoadPerson(personNumber))
        return element;
    XML_Utilities::AddAttribute(element, QStringLiteral("id"), QString::number(person.Ref_ID));
    XML_Utilities::AddAttribute(element, QStringLiteral("p"),
                                primary ? QStringLiteral("1") : QStringLiteral("0"));
    // A name left over from another person is not this one's.
    if (name.NPer == personNumber) {
        XML_Utilities::AddChildElement(element, QStringLiteral("name"), name.FormatName(0));
        const QString surname = name.Surname();
        if (!surname.isEmpty())
            XML_Utilities::AddChildElement(element, QStringLiteral("surname"), surname);
    }
    if (!role.isEmpty())
        XML_Utilities::AddChildElement(element, QStringLiteral("role"), role);
    const QString lifespan = CArboDate::Instance().FormatLifespan(window.BirthLabel(), person.PBirth,
                                                                  window.DeathLabel(), person.PDeath);
    if (!lifespan.isEmpty())
        XML_Utilities::AddChildElement(element, QStringLiteral("lifespan"), lifespan);
    XML_Utilities::AddChildElement(element, QStringLiteral("gender"), person.Sex);
    return element;
}

QString CExportDocument::StylesheetBase(const QString& dataText, const QString& stylesheetName)
{
    // Only the file name is put in lower case; the folder keeps its spelling, which matters where
    // paths are case-sensitive. "Styles" and "Standard" give "styles-standard".
    return CExportData::XmlFolder() + QLatin1Char('/') +
           (dataText + QLatin1Char('-') + stylesheetName).toLower();
}

void CExportDocument::ShowNothingToExport(IMainWindowServices& window, const QString& message)
{
    window.Questions().ShowMessage(window.Owner(), message, Module1::ProgramTitle());
}

namespace
{

// The HTML5 doctype some stylesheets spell for XSLT 1.0 processors.
const QByteArray kLegacyDoctype = "<!DOCTYPE html SYSTEM \"about:legacy-compat\">";

void writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(). If opening, writing
    // or committing fails, the error is thrown and a file already at the path keeps its old
    // content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ArbouError(
            RunTimeError::PathFileAccessError,
            Utility::ErrorSource(QStringLiteral("CExportDocument"), QStringLiteral("FinishExport")),
            RunTimeError::description(RunTimeError::PathFileAccessError) + QStringLiteral(": ") + path);
}

// The stylesheet with the values the user sets; null after Cancel.
std::unique_ptr<XmlDocument> customisedStylesheet(IMainWindowServices& window, const QString& stylesheetBase)
{
    auto stylesheet = XML_Utilities::XML_LoadXML(stylesheetBase + QStringLiteral(".xsl"));
    auto parameters = XML_Utilities::XML_LoadXML(stylesheetBase + QStringLiteral(".xml"));
    // The languages have to be in the parameters before the dialog opens, or the user could not
    // choose them. They are added to the loaded copy only; the parameter file is not written back
    // here.
    XML_Params::AddLanguageOptions(*parameters, window.KnownLanguageNames());
    // Only the stylesheet leaves this function, so the values the user sets must end up in it; the
    // parameters are dropped on return.
    if (!XML_Params::EditParameters(*stylesheet, *parameters, window.Owner()))
        return nullptr;
    return stylesheet;
}

// The stylesheet, with the values the user sets, saved beside the output
// under its base name; false after Cancel (nothing saved).
bool saveStylesheetCopy(IMainWindowServices& window, const QString& output, const QString& stylesheetBase)
{
    const auto stylesheet = customisedStylesheet(window, stylesheetBase);
    if (!stylesheet)
        return false;
    // The output "/out/styles.xml" gets "/out/styles.xsl". The name is built from the same base
    // name as the href in StylesheetInstruction, and the two must stay alike or the XML would
    // point to a file that is not there.
    stylesheet->Save(QFileInfo(output).absolutePath() + QLatin1Char('/') +
                     Module1::Strings().GetBaseName(output) + QStringLiteral(".xsl"));
    return true;
}

// The written file opened on the desktop or announced.
void announce(IMainWindowServices& window, const ExportOptions& options)
{
    const QString& output = options.outputPath;
    if (options.openFile)
        window.OpenWithDesktop(output, QFileInfo(output).absolutePath());
    else
        window.Questions().ShowMessage(window.Owner(), QStringLiteral("Created ") + output,
                                       QStringLiteral("Arbo Utility - Export Data"));
}

} // namespace

bool CExportDocument::FinishExport(IMainWindowServices& window, const ExportOptions& options,
                                   XmlDocument& document, const QString& stylesheetBase)
{
    const QString& output = options.outputPath;
    if (options.format == ExportOptions::Html) {
        const auto stylesheet = customisedStylesheet(window, stylesheetBase);
        if (!stylesheet)
            return false;
        QByteArray html = XML_Transform::XML_TransformDoc(document, *stylesheet);
        // Only a doctype at the very start is replaced, byte for byte; the rest of the result
        // keeps the encoding the transform gave it.
        if (html.startsWith(kLegacyDoctype))
            html.replace(0, kLegacyDoctype.size(), QByteArrayLiteral("<!DOCTYPE html>\r\n"));
        writeWhole(output, html);
    } else {
        if (options.setStylesheet) {
            // The instruction is added before the user is asked. After Cancel the caller's
            // document therefore still carries it, though no file was written.
            XML_Utilities::InsertProcessingInstruction(document, QStringLiteral("xml-stylesheet"),
                                                       StylesheetInstruction(output));
            // The copy is saved before the document, so a failure here leaves the output file
            // untouched.
            if (!saveStylesheetCopy(window, output, stylesheetBase))
                return false;
        }
        document.Save(output);
    }
    announce(window, options);
    return true;
}

QString CExportDocument::StylesheetInstruction(const QString& outputPath)
{
    const QString baseName = Module1::Strings().GetBaseName(outputPath);
    // An apostrophe in the name would end the pseudo-attribute.
    const QChar quote = baseName.contains(QLatin1Char('\'')) ? QLatin1Char('"') : QLatin1Char('\'');
    // The base name "styles" gives href='styles.xsl', and "it's" gives href="it's.xsl". The href
    // has no folder, so the XML and its stylesheet can be moved together.
    return QStringLiteral("type='text/xsl' href=") + quote + baseName + QStringLiteral(".xsl") + quote;
}

void CExportDocument::Export(IMainWindowServices& window, const ExportOptions& options,
                             const std::function<qint32(CExportWriter&)>& records,
                             const QString& nothingToExport, const std::function<void()>& beforeFinish)
{
    const QString stylesheetBase = StylesheetBase(options.dataText, options.stylesheet);
    if (options.format == ExportOptions::Html) {
        // Declared before the writer, which works on it, so that it is destroyed after it.
        XmlDocument document;
        CExportWriter output(document);
        if (records(output) == 0) {
            ShowNothingToExport(window, nothingToExport);
            return;
        }
        AddExportHeader(output, window);
        if (beforeFinish)
            beforeFinish();
        // The result is not needed: after Cancel there is nothing to undo, as the document exists
        // only in memory.
        FinishExport(window, options, document, stylesheetBase);
        return;
    }
    // The instruction has to be known now: it stands before the root element, and the records that
    // follow are streamed.
    CExportWriter output(options.outputPath,
                         options.setStylesheet ? StylesheetInstruction(options.outputPath) : QString());
    // Leaving without Commit drops the output, so a file of that name from an earlier export stays
    // as it was.
    if (records(output) == 0) {
        ShowNothingToExport(window, nothingToExport);
        return;
    }
    AddExportHeader(output, window);
    if (beforeFinish)
        beforeFinish();
    // Cancel in the parameter dialog drops the file written so far.
    if (options.setStylesheet && !saveStylesheetCopy(window, options.outputPath, stylesheetBase))
        return;
    // Comes after the stylesheet copy, so the XML is not put in place before the stylesheet it
    // names. It must also precede the announcement, which may open the file at once.
    output.Commit();
    announce(window, options);
}
