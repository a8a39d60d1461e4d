#include "tools/reports/CExportDocument.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "platform/xml/XML_Utilities.h"
#include "platform/xml/XmlDocument.h"
#include "projectdb/CArboDB.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/reports/CExportData.h"
#include "values/CArboDate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#ifndef ARBOU_VERSION_MAJOR
#define ARBOU_VERSION_MAJOR 0
#define ARBOU_VERSION_MINOR 0
#define ARBOU_VERSION_REVISION 0
#endif

xmlNodePtr CExportDocument::AddExportHeader(xmlNodePtr root, IMainWindowServices& window)
{
    xmlNodePtr element = XML_Utilities::AddChildElement(root, QStringLiteral("export"), QString());
    const QDateTime now = QDateTime::currentDateTime();
    XML_Utilities::AddValueElement(element, QStringLiteral("project"), window.Project().ProjectFile());
    XML_Utilities::AddValueElement(element, QStringLiteral("dataset"), window.DataSetName());
    // The month as the user's locale abbreviates it; the clock in English.
    XML_Utilities::AddValueElement(element, QStringLiteral("date"),
                                   QLocale::system().toString(now.date(), QStringLiteral("dd MMM yyyy")));
    XML_Utilities::AddValueElement(element, QStringLiteral("time"),
                                   QLocale::c().toString(now.time(), QStringLiteral("hh:mm:ss AP")));
    XML_Utilities::AddValueElement(element, QStringLiteral("generator"), GeneratorText());
    return element;
}

QString CExportDocument::GeneratorText()
{
    return QStringLiteral("Arbo Utility (%1.%2.%3)")
        .arg(ARBOU_VERSION_MAJOR)
        .arg(ARBOU_VERSION_MINOR)
        .arg(ARBOU_VERSION_REVISION, 2, 10, QLatin1Char('0'));
}

xmlNodePtr CExportDocument::AddPersonElement(xmlNodePtr parent, CArboPersonLoader& person, CArboNameLoader& name,
                                             qint32 personNumber, const QString& role, bool primary,
                                             IMainWindowServices& window)
{
    xmlNodePtr element = XML_Utilities::AddChildElement(parent, QStringLiteral("person"), QString());
    if (!person.LoadPerson(personNumber))
        return element;
    XML_Utilities::AddAttribute(element, QStringLiteral("id"), QString::number(person.Ref_ID));
    XML_Utilities::AddAttribute(element, QStringLiteral("p"), primary ? QStringLiteral("1") : QStringLiteral("0"));
    // A name left over from another person is not this one's.
    if (name.NPer == personNumber) {
        XML_Utilities::AddChildElement(element, QStringLiteral("name"), name.FormatName(0));
        const QString surname = name.Surname();
        if (!surname.isEmpty())
            XML_Utilities::AddChildElement(element, QStringLiteral("surname"), surname);
    }
    if (!role.isEmpty())
        XML_Utilities::AddChildElement(element, QStringLiteral("role"), role);
    const QString lifespan =
        CArboDate::Instance().FormatLifespan(window.BirthLabel(), person.PBirth, window.DeathLabel(), person.PDeath);
    if (!lifespan.isEmpty())
        XML_Utilities::AddChildElement(element, QStringLiteral("lifespan"), lifespan);
    XML_Utilities::AddChildElement(element, QStringLiteral("gender"), person.Sex);
    return element;
}

QString CExportDocument::StylesheetBase(const QString& dataText, const QString& stylesheetName)
{
    return CExportData::XmlFolder() + QLatin1Char('/') + (dataText + QLatin1Char('-') + stylesheetName).toLower();
}

void CExportDocument::ShowNothingToExport(IMainWindowServices& window, const QString& message)
{
    window.Questions().ShowMessage(window.Owner(), message, Module1::ProgramTitle());
}

bool CExportDocument::FinishExport(IMainWindowServices& window, const ExportOptions& options, XmlDocument& document,
                                   const QString& stylesheetBase)
{
    Q_UNUSED(stylesheetBase);
    if (options.format == ExportOptions::Html || options.setStylesheet)
        throw ArbouError(-1, QStringLiteral("[CExportDocument.FinishExport]"),
                         QStringLiteral("Stylesheets are not available yet."));
    document.Save(options.outputPath);
    if (options.openFile)
        window.OpenWithDesktop(options.outputPath, QFileInfo(options.outputPath).absolutePath());
    else
        window.Questions().ShowMessage(window.Owner(), QStringLiteral("Created ") + options.outputPath,
                                       QStringLiteral("Arbo Utility - Export Data"));
    return true;
}
