#include "projectdb/CArboDB.h"

#include "core/ArbouError.h"
#include "core/CBinaryFile.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "projectdb/ProjectDbHooks.h"
#include "settings/Preferences.h"

#include <QDir>
#include <limits>

// The project half of CArboDB: location, opening and closing, version and
// settings. Tables are in CArboDBTables.cpp, the lists in CArboDBLists.cpp.

const QString CArboDB::kDefaultShortPlaceTemplate = QStringLiteral("<[CITY], ><[COUNTY], ><[STATE]>");

namespace
{

// The production index files Arbo keeps for its tables, by suffix character:
// person, source types, event witness, father-mother, event, exhibit,
// timeline lock, research log, source, place, repository, citation, tag type,
// source elements and repository link.
const QString kProductionIndexSuffixes = QStringLiteral("$aefgiklmprstuw");

const QString kCrLf = QStringLiteral("\r\n");

QString versionPart(qint32 n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

CArboDB::CArboDB()
{
    for (auto& index : m_ownIndexes)
        index = std::make_unique<CArboTableIndex>();
    cb = code4initVB();
    if (cb)
        CdxEngine::install(*cb);
    code4accessMode(cb, 1);
    code4codePage(cb, 3);
    // Looked up when shown, so that dialogs installed later still take effect.
    ShowErrorMessage = [](const ArbouError& error) {
        if (const auto& show = ProjectDbHooks::ShowErrorMessage())
            show(error);
    };
}

CArboDB::~CArboDB()
{
    try {
        CloseAllTables();
    } catch (...) {
        // A destructor has nobody to tell; the context below releases whatever is left.
    }
    code4initUndo(cb);
    CArboDB::ReturnFreedMemory();
}

void CArboDB::SetProjectFile(const QString& path)
{
    SetProjectFolder(Module1::Strings().GetFolder(path));
    SetProjectPrefix(Module1::Strings().GetBaseName(path));
}

void CArboDB::SetProjectFolder(const QString& folder)
{
    QString value = VbFormat::Trim(folder);
    if (!value.endsWith(QLatin1Char('/')) && !value.endsWith(QLatin1Char('\\')))
        value += QDir::separator();
    m_projectFolder = value;
}

void CArboDB::SetProjectPrefix(const QString& prefix)
{
    // Project files are named "<prefix>_.pjc": the "_" goes.
    QString value = VbFormat::Trim(prefix);
    value.chop(1);
    m_projectPrefix = value;
}

QString CArboDB::ProjectFile() const
{
    return m_projectFolder + m_projectPrefix + QStringLiteral("_.pjc");
}

bool CArboDB::OpenProject()
{
    bool result = false;
    // A project whose version cannot be read must not pass for the previous one.
    VersionInput.clear();
    VersionString.clear();
    VersionMajor = 0;
    VersionMinor = 0;
    VersionBuild = 0;
    DSID = 0;
    code4errorCode(cb, 0);
    try {
        VerifyIndexFiles();
        ReadVersion();
        if (VersionMajor >= 5) {
            PersonTablePerNoIndex = QStringLiteral("Per_No");
            TagNameLength = 20;
        } else {
            PersonTablePerNoIndex = QStringLiteral("PerByNo");
            TagNameLength = 10;
        }
        const qint32 sourceRule =
            GetProjectSettingLong(QStringLiteral("Advanced"), QStringLiteral("SourceRule"), 0);
        if (sourceRule < std::numeric_limits<qint16>::min() ||
            sourceRule > std::numeric_limits<qint16>::max())
            RunTimeError::raise(RunTimeError::Overflow);
        SourceRule = qint16(sourceRule);
        ShortPlaceTemplate = ReadShortPlaceTemplate();
        // Where a project that Arbo holds open, or whose collation the engine
        // cannot use, is refused.
        OpenTable(QStringLiteral("$"), QStringLiteral("$"));
        CloseTable(QStringLiteral("$"));
        result = true;
    } catch (const std::exception& caught) {
        const auto* own = dynamic_cast<const ArbouError*>(&caught);
        ArbouError error =
            own ? *own
                : ArbouError(-1,
                             Utility::ErrorSource(QStringLiteral("CArboDB"), QStringLiteral("OpenProject")),
                             QString::fromLocal8Bit(caught.what()));
        CloseTable(QStringLiteral("$"));
        const int engineCode = code4errorCode(cb, -5);
        if (engineCode == -61) {
            error = ArbouError(
                error.number(), error.source(),
                QStringLiteral("This application can not access Arbo data ") +
                    QStringLiteral("when Arbo has the database open.") +
                    QStringLiteral(" Please close Arbo and try opening the dataset or project again.") +
                    kCrLf + kCrLf + error.description());
        } else if (engineCode == -310 && cb->errorFromCollation()) {
            error = ArbouError(
                error.number(), error.source(),
                QStringLiteral("This application can not access Arbo projects ") +
                    QStringLiteral("unless the collate sequence is set to 'General', 'Machine', ") +
                    QStringLiteral("or 'ASCII'. See the Help pages.") + kCrLf + kCrLf + error.description());
        } else if (engineCode == -310 && !cb->errorFromTableState()) {
            // An index file the engine cannot read: its tag definitions may
            // be gone with it, so only Arbo can build it again. An index
            // refused for the state its table was left in (a run that
            // stopped mid-write, a copy taken while a run wrote) is no
            // damage: the engine's own detail says what to do.
            error = ArbouError(error.number(), error.source(),
                               QStringLiteral("An index file of this project is damaged (see below); ") +
                                   QStringLiteral("open the dataset in Arbo and use its Reindex command ") +
                                   QStringLiteral("to build the index files again, then close Arbo and try ") +
                                   QStringLiteral("again.") + kCrLf + kCrLf + error.description());
        }
        if (ShowErrorMessage)
            ShowErrorMessage(error);
    }
    IsOpen = result;
    return result;
}

void CArboDB::CloseProject()
{
    IsOpen = false;
    // The project closes either way; what a table could not write is told.
    try {
        CloseAllTables();
    } catch (const ArbouError& error) {
        ShowErrorMessage(error);
    }
}

void CArboDB::VerifyIndexFiles()
{
    QString missing;
    for (const QChar c : kProductionIndexSuffixes) {
        const QString name = m_projectPrefix + c + QStringLiteral(".cdx");
        if (!FileFunctions::FileExists(m_projectFolder + name))
            missing += kCrLf + name;
    }
    if (missing.isEmpty())
        return;
    throw ArbouError(-1, Utility::ErrorSource(QStringLiteral("CArboDB"), QStringLiteral("VerifyIndexFiles")),
                     QStringLiteral("Index files are missing (see below); ") +
                         QStringLiteral("open the dataset in Arbo to build the index files, ") +
                         QStringLiteral("then close Arbo and try again.") + kCrLf + kCrLf +
                         QStringLiteral("Index file(s) missing:") + missing);
}

void CArboDB::ReadVersion()
{
    try {
        const QString versionFile = m_projectFolder + m_projectPrefix + QStringLiteral("_.arbo");
        if (Module1::FileSystem().FileExists(versionFile)) {
            const QString text = Module1::FileSystem().ReadAll(versionFile);
            qsizetype end = text.indexOf(QLatin1Char('\r'));
            const qsizetype lf = text.indexOf(QLatin1Char('\n'));
            if (end < 0 || (lf >= 0 && lf < end))
                end = lf;
            QString line = (end < 0 ? text : text.left(end)).toUpper();
            line.remove(QStringLiteral("ARBO"), Qt::CaseSensitive);
            line.remove(QStringLiteral("VERSION"), Qt::CaseSensitive);
            VersionInput = VbFormat::Trim(line);
            ParseVersion(VersionInput);
            return;
        }
        if (Module1::FileSystem().FileExists(ProjectFile())) {
            VersionInput = Preferences::GetIniString(ProjectFile(), QStringLiteral("Stamp"),
                                                     QStringLiteral("PjcVersion"), QString());
            ParseVersion(VersionInput);
            if (VersionMajor <= 4) {
                // The project file of a current-structure project counts in
                // the old numbering: its parts move one place down.
                VersionBuild = VersionMinor;
                VersionMinor = VersionMajor;
                VersionMajor = 5;
                VersionInput = QStringLiteral("5.") + QString::number(VersionMinor);
                VersionString = versionPart(VersionMajor) + QLatin1Char('.') + versionPart(VersionMinor) +
                                QLatin1Char('.') + versionPart(VersionBuild);
            }
        }
    } catch (const ArbouError&) {
        // An unreadable version is judged by the caller's compatibility check.
    }
}

void CArboDB::ParseVersion(const QString& version)
{
    CStrings& strings = Module1::Strings();
    QString text = VbFormat::Trim(version);
    text = strings.Replace(text, QStringLiteral("a"), QStringLiteral(".1"), 1, 2147483647, 1);
    text = strings.Replace(text, QStringLiteral("b"), QStringLiteral(".2"), 1, 2147483647, 1);
    text = strings.Replace(text, QStringLiteral("c"), QStringLiteral(".3"), 1, 2147483647, 1);
    text = strings.Replace(text, QStringLiteral("d"), QStringLiteral(".4"), 1, 2147483647, 1);
    text = strings.Replace(text, QStringLiteral(","), QStringLiteral("."));
    text = VbFormat::Trim(text);
    QStringList parts{QString(), QString(), QString()};
    strings.SplitRemainder(text, parts, QStringLiteral("."), 3);
    while (parts.size() < 3)
        parts.append(QString());
    VersionMajor = VbFormat::CLng(QLatin1Char('0') + parts[0]);
    VersionMinor = VbFormat::CLng(QLatin1Char('0') + parts[1]);
    VersionBuild = VbFormat::CLng(QLatin1Char('0') + parts[2]);
    VersionString = versionPart(VersionMajor) + QLatin1Char('.') + versionPart(VersionMinor) +
                    QLatin1Char('.') + versionPart(VersionBuild);
}

QString CArboDB::GetProjectSettingString(const QString& section, const QString& key,
                                         const QString& defaultValue)
{
    if (VersionMajor < 5)
        return defaultValue;
    return Preferences::GetIniString(ProjectFile(), section, key, defaultValue);
}

qint32 CArboDB::GetProjectSettingLong(const QString& section, const QString& key, qint32 defaultValue)
{
    if (VersionMajor < 5)
        return defaultValue;
    return Preferences::GetIniLong(ProjectFile(), section, key, defaultValue);
}

QString CArboDB::GetProjectSettingFolder(const QString& section, const QString& key,
                                         const QString& defaultValue)
{
    if (VersionMajor < 5)
        return defaultValue;
    return Preferences::GetIniFolder(ProjectFile(), section, key, defaultValue, QString());
}

QString CArboDB::ReadShortPlaceTemplate()
{
    if (VersionMajor >= 5)
        return GetProjectSettingString(QStringLiteral("Advanced"), QStringLiteral("SPTemplate"),
                                       kDefaultShortPlaceTemplate);
    return ReadMemVariable(QStringLiteral("M_FVALSPLA"), kDefaultShortPlaceTemplate);
}

QString CArboDB::ReadMemVariable(const QString& name, const QString& defaultValue)
{
    // A memory-variable file is a run of 32-byte variable headers, each
    // starting with the NUL-terminated name (11 bytes), each followed by its
    // value; a text value is NUL-terminated.
    constexpr qint32 kValueAfterNameEnd = 22;
    QString result = defaultValue;
    const QString path = m_projectFolder + m_projectPrefix + QStringLiteral("_.mem");
    CBinaryFile file;
    try {
        if (!Module1::FileSystem().FileExists(path))
            return result;
        file.OpenFile(path);
        while (true) {
            const quint8 byte = file.ReadByte();
            if (file.Eof())
                break;
            if (byte != 'M')
                continue;
            const QString rest = file.ReadZString();
            if (QLatin1Char('M') + rest == name) {
                file.SetPosition(file.Position() + kValueAfterNameEnd);
                result = file.ReadZString();
                break;
            }
        }
    } catch (const ArbouError&) {
        result = defaultValue;
    }
    file.CloseFile();
    return result;
}
