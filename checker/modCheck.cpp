/*
 * Builds a plain-text report on the machine: program files, registry values, COM objects, timing
 * and number formats. RunSequence empties the report and calls the checks in a fixed order; they
 * add lines through ReportLine and ReportError, and those that can fail catch ArbouError
 * themselves so that the next one still runs. The registry key found by FindAuxletProgram feeds
 * the later recent-file and window-placement tests, so that search has to come first. The registry
 * object is made on first use and then shared by the later registry checks.
 */
#include "checker/modCheck.h"

#include "checker/CFileVersionInfo.h"
#include "checker/CTimingPC.h"
#include "checker/CheckReportLine.h"
#include "checker/CheckerUtility.h"
#include "checker/ClsFiles.h"
#include "core/ArbouError.h"
#include "core/CFloatNoLocale.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/RegExp.h"
#include "core/VbFormat.h"
#include "platform/com/ComObjects.h"
#include "settings/WinRegistry.h"
#include "settings/windows/CSizeAndPosition.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

const QString modCheck::Failed = QStringLiteral("***FAILED***");
const QString modCheck::NotFound = QStringLiteral("***Not found***");
const QString modCheck::OK = QStringLiteral("OK");
// These three name the step that ReportRegistryValue had reached when it failed.
const QString modCheck::NoRegistry = QStringLiteral("***Could not create instance of WinRegistry***");
const QString modCheck::KeyNotOpened = QStringLiteral("***Could not open key***");
const QString modCheck::ValueNotRead = QStringLiteral("***Could not read value***");

namespace
{

const QString kWebloomKey = QStringLiteral("Software\\Pellmoor\\Webloom");

// The script engine's in-process server, under both of its registrations.
const QString kScriptEngineKey =
    QStringLiteral("CLSID\\{B54F3741-5B07-11cf-A4B0-00AA004A55E8}\\InprocServer32");
// What HKEY_CLASSES_ROOT shows at its top lies under Software\Classes in HKEY_CURRENT_USER, hence
// the longer path for the same class.
const QString kScriptEngineUserKey =
    QStringLiteral("Software\\Classes\\CLSID\\{B54F3741-5B07-11CF-A4B0-00AA004A55E8}\\InprocServer32");
const QString kScriptEngineKey64 =
    QStringLiteral("Wow6432Node\\CLSID\\{B54F3741-5B07-11cf-A4B0-00AA004A55E8}\\InprocServer32");
const QString kScriptEngineUserKey64 = QStringLiteral(
    "Software\\Classes\\Wow6432Node\\CLSID\\{B54F3741-5B07-11CF-A4B0-00AA004A55E8}\\InprocServer32");
const QString kWindowsVersionKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");

// A double as the run time shows it in the user's locale: up to 15
// significant digits, no grouping.
QString plainNumber(double value, const QLocale& locale)
{
    // The option is set on a copy, so the caller's locale keeps its grouping. The decimal sign
    // still follows the locale: 12.345678 shows as "12,345678" in a German one. Fifteen digits
    // hide the binary rounding tail, so 0.1 + 0.2 shows as 0.3.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

QString registryText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::QByteArray: {
        // Bytes read as text take two bytes per character.
        const QByteArray bytes = value.toByteArray();
        // The length is in characters, so the byte count is halved and an odd last byte is
        // dropped: 5 bytes give 2 characters.
        return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    }
    default:
        return QString();
    }
}

} // namespace

modCheck::modCheck(CheckSettings settings) : m_settings(std::move(settings)) {}

// Defined here because the header only declares WinRegistry, and the unique_ptr needs the complete
// type to delete it.
modCheck::~modCheck() = default;

void modCheck::ReportLine(const QString& label, const QString& value)
{
    m_report += CheckReportLine(label, value);
}

void modCheck::ReportError(const ArbouError& error)
{
    m_report += CheckReportErrorLine(error.number(), error.description());
}

void modCheck::RunSequence()
{
    m_report.clear();
    Module1::Strings();

    ReportLine(QStringLiteral("Title"), m_settings.title);
    // The minor number is padded to two digits and the revision to four: 6, 3 and 42 give
    // "6.03.0042".
    ReportLine(QStringLiteral("Version"),
               QString::number(m_settings.versionMajor) + QLatin1Char('.') +
                   QStringLiteral("%1").arg(m_settings.versionMinor, 2, 10, QLatin1Char('0')) +
                   QLatin1Char('.') +
                   QStringLiteral("%1").arg(m_settings.versionRevision, 4, 10, QLatin1Char('0')));
    const QString folder = FileFunctions::AddTrailingBackslash(m_settings.programFolder);
    ReportLine(QStringLiteral("Path"), folder);

    QString auxletFile;
    QString auxletKey = FindAuxletProgram(folder, &auxletFile);
    ReportLine(QStringLiteral("Auxlet EXE"), auxletFile.isEmpty() ? NotFound : auxletFile);
    if (!auxletFile.isEmpty()) {
        // The version is read before the key is reported because the key can depend on it.
        // webloom.exe comes with the key without a number; a major version of 3 turns that into
        // "Software\Pellmoor\Webloom 3", while major version 1 leaves it as it is.
        const qint32 major = ReportFileVersion(folder, auxletFile);
        if (auxletKey == kWebloomKey && major != 1)
            auxletKey += QLatin1Char(' ') + QString::number(major);
        ReportLine(QStringLiteral("Auxlet Key"), auxletKey);
    }

    ReportLine(QStringLiteral("OS"), Utility::GetWindowsName());
    ReportRegistryValue(WinRegistry::HKEY_LOCAL_MACHINE, kWindowsVersionKey, QStringLiteral("ProductName"),
                        QStringLiteral("OS Product Name"));
    ReportRegistryValue(WinRegistry::HKEY_LOCAL_MACHINE, kWindowsVersionKey, QStringLiteral("CurrentVersion"),
                        QStringLiteral("OS Version"));
    ReportRegistryValue(WinRegistry::HKEY_LOCAL_MACHINE, kWindowsVersionKey, QStringLiteral("CSDVersion"),
                        QStringLiteral("OS CSD Version"));
    const QString systemRootValue = ReportEnvironmentValue(QStringLiteral("systemroot"));
    // Kept empty when the variable has no value, since the vbscript.dll check below is skipped on
    // that condition.
    const QString systemRoot =
        systemRootValue.isEmpty() ? QString() : FileFunctions::AddTrailingBackslash(systemRootValue);

    ReportFileSystemObject();
    ReportSpecialFolder(QStringLiteral("Documents"), 5);
    TestRegExp();
    // The older parser is tried when the newer one cannot be created. The report then holds a
    // failed line for 6.0 followed by the result for 4.0; otherwise 4.0 is not mentioned.
    if (!ReportXMLDocument(QStringLiteral("MSXML2.DOMDocument.6.0")))
        ReportXMLDocument(QStringLiteral("MSXML2.DOMDocument.4.0"));
    // An empty value name asks for the key's default value, which under InprocServer32 is the path
    // of the server's DLL.
    ReportRegistryValue(WinRegistry::HKEY_CLASSES_ROOT, kScriptEngineKey, QString(),
                        QStringLiteral("Script Engine Default (32)"));
    ReportRegistryValue(WinRegistry::HKEY_CURRENT_USER, kScriptEngineUserKey, QString(),
                        QStringLiteral("Script Engine (32) HKCU"));
    ReportRegistryValue(WinRegistry::HKEY_CLASSES_ROOT, kScriptEngineKey64, QString(),
                        QStringLiteral("Script Engine Default (64)"));
    ReportRegistryValue(WinRegistry::HKEY_CURRENT_USER, kScriptEngineUserKey64, QString(),
                        QStringLiteral("Script Engine (64) HKCU"));
    if (!systemRoot.isEmpty())
        ReportFileVersion(systemRoot + QStringLiteral("system32"), QStringLiteral("vbscript.dll"));
    TestScriptControl();
    ReportObjectCreation(QStringLiteral("Chilkat_9_5_0.Crypt2"), QStringLiteral("Chilkat"));
    TestRecentFileList(auxletKey);
    ReportObjectCreation(QStringLiteral("vbalIml6.vbalImageList"), QStringLiteral("ImageList"));
    ReportObjectCreation(QStringLiteral("MSFlexGridLib.MSFlexGrid.1"), QStringLiteral("MSFlexGrid"));
    ReportObjectCreation(QStringLiteral("PolyImage2.Utilities2.1"), QStringLiteral("PolyImage2"));
    ReportObjectCreation(QStringLiteral("RICHTEXT.RichtextCtrl.1"), QStringLiteral("RichtextCtrl"));
    TestSizeAndPosition(auxletKey + QStringLiteral("\\Windows\\Main"));
    ReportObjectCreation(QStringLiteral("SSubTimer6.GSubclass"), QStringLiteral("SubTimer"));
    ReportObjectCreation(QStringLiteral("TabDlg.SSTab.1"), QStringLiteral("TabDlg32"));
    TestTiming();
    CheckLocaleNumbers();
    for (const char* version : {"7", "8", "9"}) {
        const QString arbo = QStringLiteral("Arbo v") + QLatin1String(version);
        // An install path that cannot be read comes back empty, and ReportFileVersion reports that
        // as a missing file. A version that is not installed therefore shows both a registry
        // failure and a plotvane.exe failure.
        const QString installPath = ReportRegistryValue(
            WinRegistry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quarrow Software\\") + arbo,
            QStringLiteral("InstallPath"), arbo + QStringLiteral(" Install Path"));
        ReportFileVersion(installPath, QStringLiteral("plotvane.exe"));
    }
}

QString modCheck::FindAuxletProgram(const QString& folder, QString* fileName)
{
    static const struct {
        const char* file;
        const char* key;
    } programs[] = {
        {"webloom6.exe", "Software\\Pellmoor\\Webloom 6"}, {"webloom5.exe", "Software\\Pellmoor\\Webloom 5"},
        {"webloom4.exe", "Software\\Pellmoor\\Webloom 4"}, {"webloom3.exe", "Software\\Pellmoor\\Webloom 3"},
        {"webloom2.exe", "Software\\Pellmoor\\Webloom 2"}, {"webloom.exe", "Software\\Pellmoor\\Webloom"},
        {"arbou.exe", "Software\\Pellmoor\\Arbo Utility"}, {"calendo.exe", "Software\\Pellmoor\\Calendo"},
    };
    const QString base = FileFunctions::AddTrailingBackslash(folder);
    // The order of the table decides when several programs are present: with webloom6.exe and
    // webloom3.exe in the folder, the first is returned. For each entry the name with ".exe" is
    // tried before the shortened one, "webloom6".
    for (const auto& program : programs) {
        const QString withExe = QString::fromLatin1(program.file);
        // Programs built for this system have no ".exe".
        for (const QString& name : {withExe, withExe.chopped(4)}) {
            if (FileFunctions::FileExists(base + name)) {
                *fileName = name;
                return QString::fromLatin1(program.key);
            }
        }
    }
    fileName->clear();
    return QString();
}

QString modCheck::ReportEnvironmentValue(const QString& name)
{
    QString value = Failed;
    // An unset variable reads as empty text, so its line carries no value and the caller gets
    // empty text.
    value = qEnvironmentVariable(name.toLocal8Bit().constData());
    ReportLine(name, value);
    return value == Failed ? QString() : value;
}

QString modCheck::ReportRegistryValue(qint32 hive, const QString& key, const QString& valueName,
                                      const QString& label)
{
    // value is moved on before each step, so when a step raises it already holds the text that
    // names that step. The line is written either way, while result is filled only after the whole
    // read has succeeded. With a missing key, the report shows KeyNotOpened and the caller gets
    // empty text, so a failure text is never taken for a path.
    QString value = NoRegistry;
    QString result;
    try {
        // If the construction raises, the pointer stays null and the next registry check tries
        // again.
        if (!m_registry)
            m_registry = std::make_unique<WinRegistry>();
        value = KeyNotOpened;
        m_registry->OpenKey(hive, key, WinRegistry::KEY_READ);
        value = ValueNotRead;
        value = registryText(m_registry->QueryValue(valueName));
        result = value;
    } catch (const ArbouError&) {
        result.clear();
    }
    ReportLine(label, value);
    return result;
}

void modCheck::ReportObjectCreation(const QString& progID, const QString& label)
{
    try {
        // Creating the object is the whole test; it is released at the end of this block. On
        // failure the line with the label comes first and the error's number and description
        // follow.
        const auto object = ComObjects::CreateObject(progID);
        ReportLine(label + QStringLiteral(" Object"), OK);
    } catch (const ArbouError& e) {
        ReportLine(label + QStringLiteral(" Object"), Failed);
        ReportError(e);
    }
}

bool modCheck::ReportXMLDocument(const QString& progID)
{
    try {
        const auto object = ComObjects::CreateObject(progID);
        ReportLine(progID, OK);
        // The result lets RunSequence decide whether to try another version. Unlike
        // ReportObjectCreation, the program identifier itself serves as the label.
        return true;
    } catch (const ArbouError& e) {
        ReportLine(progID, Failed);
        ReportError(e);
        return false;
    }
}

void modCheck::ReportFileSystemObject()
{
    // Declared outside the first block because the second one still uses it. The two blocks keep a
    // failure to create the object apart from an error raised while the folders are reported.
    std::unique_ptr<ComObject> fso;
    try {
        fso = ComObjects::CreateObject(QStringLiteral("Scripting.FileSystemObject"));
    } catch (const ArbouError& e) {
        ReportLine(QStringLiteral("FileSystemObject"), Failed);
        ReportError(e);
        return;
    }
    ReportLine(QStringLiteral("FileSystemObject"), OK);
    try {
        ReportSystemFolders(*fso->as<FileSystem>());
    } catch (const ArbouError& e) {
        ReportLine(QStringLiteral("FileSystemObject"), OK);
        ReportError(e);
    }
}

void modCheck::ReportSystemFolders(FileSystem& fso)
{
    // This system has no Windows or system folder: those paths are empty.
    // The temporary folder is the system's own.
    Q_UNUSED(fso);
    ReportLine(QStringLiteral("Windows Folder Path"), QString());
    ReportLine(QStringLiteral("System Folder Path"), QString());
    ReportLine(QStringLiteral("Temporary Folder Path"), QDir::toNativeSeparators(QDir::tempPath()));
}

void modCheck::ReportSpecialFolder(const QString& name, qint32 csidl)
{
    const QString label = name + QStringLiteral(" Folder Path");
    try {
        // The path is fetched before ReportLine is entered, so if that raises, no line has been
        // written yet and the failed line below is the only one with this label.
        ReportLine(label, FileFunctions::GetSpecialFolderPath(csidl));
    } catch (const ArbouError& e) {
        ReportLine(label, Failed);
        ReportError(e);
    }
}

qint32 modCheck::ReportFileVersion(const QString& folder, const QString& fileName)
{
    std::unique_ptr<ComObject> object;
    try {
        object = ComObjects::CreateObject(QStringLiteral("Scripting.FileSystemObject"));
    } catch (const ArbouError&) {
        // Nothing is written here for a missing file system object; ReportFileSystemObject puts
        // that failure on the report. The 0 tells the caller that no major version is known.
        return 0;
    }
    FileSystem& fso = *object->as<FileSystem>();
    // Prepared for the catch block, which reports every failure below in the same way: the file
    // name with this text, then a line for the error.
    const QString value = QStringLiteral("GetFile ") + Failed;
    qint32 major = 0;
    try {
        // An empty folder (a missing install path) is reported as a missing
        // file at once rather than looked for in the current folder.
        const QString path =
            folder.isEmpty() ? QString() : FileFunctions::AddTrailingBackslash(folder) + fileName;
        if (path.isEmpty() || !fso.FileExists(path))
            RunTimeError::raise(RunTimeError::FileNotFound, QStringLiteral("GetFile"));
        // The version and the size are both read from the resolved path, so the two lines describe
        // the same file.
        const QString resolved = fso.ResolvePath(path);
        CFileVersionInfo info;
        info.setFullPathName(resolved);
        ReportLine(fileName + QStringLiteral(" Version"), info.FileVersion());
        // Taken before the size line is built, so an error raised there still leaves the major
        // version to return.
        major = MajorVersion(info.FileVersion());
        // The pattern groups thousands and shows at least one digit: in an English locale 1234567
        // gives "1,234,567 bytes" and an empty file "0 bytes".
        ReportLine(fileName + QStringLiteral(" Size"),
                   VbFormat::Format(qint64(QFileInfo(resolved).size()), QStringLiteral("#,##0"),
                                    m_settings.locales.userLocale) +
                       QStringLiteral(" bytes"));
    } catch (const ArbouError& e) {
        ReportLine(fileName, value);
        ReportError(e);
    }
    return major;
}

qint32 modCheck::MajorVersion(const QString& versionText)
{
    const QString digits = Module1::Strings().GetDigitsOrLetters(versionText, 1);
    bool ok = false;
    // toInt fails on empty text and on a number too large for 32 bits; both give 0, the same
    // result as for a file that could not be read.
    const qint32 major = digits.toInt(&ok);
    return ok ? major : 0;
}

void modCheck::TestRegExp()
{
    // Stays in place when the expression runs but finds nothing, so the line then reads "OK
    // (***FAILED***)": the object was created, the match was not made.
    QString matchText = Failed;
    try {
        const auto object = ComObjects::CreateObject(QStringLiteral("VBScript.RegExp"));
        RegExp& regExp = *object->as<RegExp>();
        // A "]" placed first in the negated set is a plain character, so the pattern takes "[L=",
        // then one or more characters other than "]", then "]". In the sample text "[L=ENGLISH]"
        // at the start fits, while the later "[L]" fields lack the "=". The line therefore ends in
        // ('[L=ENGLISH]' at 0), positions being counted from 0.
        regExp.setPattern(QStringLiteral("\\[L=[^]]+\\]"));
        regExp.setGlobal(true);
        const RegExpMatches matches = regExp.Execute(
            QStringLiteral("[L=ENGLISH][R=Principal][P] <was|and [PO] were> adopted <[D]><[L]>"
                           "[R=Witness][W] witnessed the adoption of [P] <and [PO]> <[D]> <[L]>"));
        // The first match gives its text and position; further ones would add just their
        // positions, separated by commas.
        for (qsizetype i = 0; i < matches.size(); ++i) {
            if (i == 0)
                matchText = QLatin1Char('\'') + matches.at(i).Value + QStringLiteral("' at ") +
                            QString::number(matches.at(i).FirstIndex);
            else
                matchText += QStringLiteral(", ") + QString::number(matches.at(i).FirstIndex);
        }
        ReportLine(QStringLiteral("RegExp Object"), OK + QStringLiteral(" (") + matchText + QLatin1Char(')'));
    } catch (const ArbouError& e) {
        ReportLine(QStringLiteral("RegExp Object"), Failed);
        ReportError(e);
    }
}

void modCheck::TestScriptControl()
{
    // Reset at the start, so that a result left by an earlier run cannot be reported again.
    m_scriptResult = Failed;
    try {
        // The probe runs a script that calls ScriptOK back; only a script
        // control that really ran it can turn the result into "OK".
        const auto control = ComObjects::CreateObject(QStringLiteral("ScriptControl"));
        ReportLine(QStringLiteral("ScriptControl"), m_scriptResult);
    } catch (const ArbouError& e) {
        ReportLine(QStringLiteral("ScriptControl"), m_scriptResult);
        ReportError(e);
    }
}

void modCheck::TestRecentFileList(const QString& auxletKey)
{
    try {
        ClsFiles list;
        list.setMaxEntries(9);
        list.setMaxLength(36);
        list.setCreateKey(true);
        // Without a program beside the checker there is no list of its own
        // to load: the bare suffix would make a key directly under
        // HKEY_CURRENT_USER. The object is then made and released without
        // touching the registry.
        if (!auxletKey.isEmpty())
            list.setRegKey(auxletKey + QStringLiteral("\\File List"));
        // Called before the OK line and inside the block, so an error raised while the list is
        // closed is reported as a failure of the object.
        list.Terminate();
        ReportLine(QStringLiteral("ClsFiles Object"), OK);
    } catch (const ArbouError& e) {
        ReportLine(QStringLiteral("ClsFiles Object"), Failed);
        ReportError(e);
    }
}

void modCheck::TestSizeAndPosition(const QString& key)
{
    try {
        auto placement = std::make_unique<CSizeAndPosition>();
        placement->RegKey = key;
        // Released before the line is written, so that OK covers the object's whole life and not
        // just its creation.
        placement.reset();
        ReportLine(QStringLiteral("SizeAndPosition Object"), OK);
    } catch (const ArbouError& e) {
        ReportLine(QStringLiteral("SizeAndPosition Object"), Failed);
        ReportError(e);
    }
}

void modCheck::TestTiming()
{
    try {
        CTimingPC timing;
        timing.StartTiming();
        QString text;
        // Work for the timer to measure: 1001 appended characters running through A to Z again and
        // again, with i = 26 giving "A" once more. The text itself is not used.
        for (int i = 0; i <= 1000; ++i)
            text += QChar(65 + i % 26);
        // Read before the line is put together, so that formatting the report is not part of the
        // measured time.
        const double elapsed = timing.ElapsedMilliseconds();
        ReportLine(QStringLiteral("Timing Object"), OK + QStringLiteral(" (") +
                                                        plainNumber(elapsed, m_settings.locales.userLocale) +
                                                        QLatin1Char(')'));
    } catch (const ArbouError& e) {
        ReportLine(QStringLiteral("Timing Object"), Failed);
        ReportError(e);
    }
}

QString modCheck::QuoteSeparator(const QString& text)
{
    // The character code below is taken from position 0, so there must be at least one character.
    if (text.isEmpty())
        RunTimeError::raise(RunTimeError::InvalidProcedureCall, QStringLiteral("QuoteSeparator"));
    // A comma gives ',' (44), and an apostrophe, the one character that would be lost between
    // single quotes, gives "'" (39). The code tells apart separators that look alike, such as the
    // no-break space (160) and the narrow one (8239).
    const QString quoted = text == QStringLiteral("'") ? QLatin1Char('"') + text + QLatin1Char('"')
                                                       : QLatin1Char('\'') + text + QLatin1Char('\'');
    return quoted + QStringLiteral(" (") + QString::number(text.at(0).unicode()) + QLatin1Char(')');
}

void modCheck::CheckLocaleNumbers()
{
    const LocaleSettings& locales = m_settings.locales;
    // Holds one error at most: when two statements fail between checkpoints, the later error
    // replaces the earlier. Each checkpoint resets it first, so that an error is not reported a
    // second time further down.
    std::optional<ArbouError> pending;
    // Each statement runs on its own: a failing one is skipped and its error
    // kept for the next checkpoint.
    auto attempt = [&](auto&& statement) {
        try {
            statement();
        } catch (const ArbouError& e) {
            pending = e;
        }
    };
    auto errorValue = [](const ArbouError& e) {
        return QString::number(e.number()) + QLatin1Char(' ') + e.description();
    };

    const CFloatNoLocale numbers(locales.userLocale);
    // The position in this table is the number shown after "iLocale=", so an error for the
    // thread's locale reads "Error on iLocale=3". The entries refer to the settings' own locales
    // and are not copies.
    const struct {
        const char* name;
        const LocaleSettings::Locale& locale;
    } table[] = {
        {"System", locales.system},
        {"User", locales.user},
        {"User Default", locales.userDefault},
        {"Thread", locales.thread},
    };
    for (int i = 0; i < 4; ++i) {
        pending.reset();
        QString text = QStringLiteral("LCID=") + QString::number(table[i].locale.lcid);
        attempt([&] {
            text += QStringLiteral(", Decimal=") + QuoteSeparator(VbFormat::Trim(table[i].locale.decimal));
        });
        // The right side is worked out in full before anything is appended, so an error leaves
        // text as it was. With an empty thousands separator, as in the C locale, the line ends
        // after the decimal part and an error line follows. A separator that is a plain space is
        // trimmed to nothing and ends the same way.
        attempt([&] {
            text += QStringLiteral(", Thousand=") + QuoteSeparator(VbFormat::Trim(table[i].locale.thousand));
        });
        ReportLine(QLatin1String(table[i].name) + QStringLiteral(" Locale"), text);
        if (pending)
            ReportLine(QStringLiteral("Error on iLocale=") + QString::number(i), errorValue(*pending));
    }

    pending.reset();
    QString text = QStringLiteral("LCID=") + QString::number(numbers.ThreadLCID());
    // Here the separators come from the converter and are not trimmed. An error from either is
    // kept until after the Convert line and is reported under that label.
    attempt([&] { text += QStringLiteral(", Decimal=") + QuoteSeparator(numbers.ThreadDecimal()); });
    attempt([&] { text += QStringLiteral(", Thousand=") + QuoteSeparator(numbers.ThreadThousand()); });
    ReportLine(QStringLiteral("CFloatNoLocale"), text);
    ReportLine(QStringLiteral(" Convert"),
               numbers.ConvertToUS() ? QStringLiteral("True") : QStringLiteral("False"));
    if (pending)
        ReportLine(QStringLiteral("FloatNoLocale Convert"), QStringLiteral("Error ") + errorValue(*pending));

    pending.reset();
    // Keeps its 0 when the parse raises; the line then shows 0 and the error line after it tells
    // that this is not a parsed value.
    double parsed = 0;
    // The input has a point whatever the user's locale is, while the result is shown with the
    // user's own decimal sign.
    attempt([&] { parsed = numbers.ParseDouble(QStringLiteral("12.345678")); });
    ReportLine(QStringLiteral(" Parse 12.345678"), plainNumber(parsed, locales.userLocale));
    if (pending)
        ReportLine(QStringLiteral("FloatNoLocale Parse"), QStringLiteral("Error ") + errorValue(*pending));

    pending.reset();
    QString formatted;
    // The pattern asks for at least one decimal and allows eight, so all six decimals of 12.345678
    // fit. If formatting raises, the line is written with an empty value.
    attempt([&] { formatted = numbers.FormatDouble(12.345678, QStringLiteral("#0.0#######")); });
    ReportLine(QStringLiteral(" Format 12.345678"), formatted);
    if (pending)
        ReportLine(QStringLiteral("FloatNoLocale Format"), QStringLiteral("Error ") + errorValue(*pending));
}

// RunSequence does not call this check; a caller that does gets its lines added to the end of the
// report as it stands.
void modCheck::CheckOutlook()
{
    try {
        const auto outlook = ComObjects::CreateObject(QStringLiteral("Outlook.Application"));
        // No stand-in answers for Outlook, so creation above always fails.
        ReportLine(QStringLiteral("Outlook Version"), Failed);
    } catch (const ArbouError& e) {
        ReportLine(QStringLiteral("Outlook Version"), Failed);
        ReportError(e);
    }
}
