/*
 * Builds the checker's window against a temporary registry and program folder and compares the
 * text it reports. Each fixture test first lays out its files, registry values and environment,
 * then calls run(), since the report is already complete when the window's constructor returns.
 * Expected reports are put together from a few lines of the test's own, then middle(), then three
 * lines for each Arbo version, and expectLines() compares them one by one. The tests at the end
 * need no fixture: they check label padding, Windows names and the leading number of a version
 * text.
 */
#include "checker/CheckReportLine.h"
#include "checker/CheckerUtility.h"
#include "checker/Form1.h"
#include "checker/modCheck.h"
#include "platform/registry/Registry.h"
#include "settings/Preferences.h"
#include "tests/support/PeFileBuilder.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Blank where a label would stand, so that the error text starts in the value column below the
// line that failed.
const QString kError429 =
    QStringLiteral("                                Error 429: ActiveX component can't create object");
const QString kError53 = QStringLiteral("                                Error 53: File not found");

// Fixed locale values keep the expected locale lines and digit grouping the same on whatever
// machine runs the tests.
LocaleSettings unitedStates()
{
    LocaleSettings l;
    l.system = {1033, ".", ","};
    l.user = l.system;
    // The LCID differs from the other three on purpose: middle() expects 1024 in the "User Default
    // Locale" line and 1033 in the others, so a mix-up of the members would show.
    l.userDefault = {1024, ".", ","};
    l.thread = l.system;
    l.userLocale = QLocale(QLocale::English, QLocale::UnitedStates);
    return l;
}

// Groups digits as the report's byte counts do: 12345 becomes "12,345".
QString us(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

class CheckSequenceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Has to be set before a test touches the registry. As each test gets its own temporary
        // folder, a key that the test doesn't write is absent, which is what the "***Could not
        // open key***" lines rely on.
        qputenv("ARBOU_REGISTRY_DIR", m_dir.filePath("registry").toUtf8());
        // middle() expects an empty "systemroot" value, so one inherited from the environment must
        // not reach the report.
        qunsetenv("systemroot");
        // Made in advance because QFile::copy, which some tests use to put a program here, doesn't
        // create missing folders.
        QDir(m_dir.path()).mkpath("checker");
    }
    // WindowsValuesAreReportedAsTheyAre sets this variable for the whole process; without the
    // reset it would still be there for code that runs after the fixture.
    void TearDown() override { qunsetenv("systemroot"); }

    QString folder() const { return m_dir.filePath("checker"); }

    // Version numbers 1, 0 and 0 come out as "1.00.0000" in the report: the minor number is padded
    // to two digits and the revision to four.
    CheckSettings settings() const
    {
        CheckSettings s;
        s.programFolder = folder();
        s.title = "Sysvet";
        s.versionMajor = 1;
        s.versionMinor = 0;
        s.versionRevision = 0;
        s.locales = unitedStates();
        return s;
    }

    // Creates the parent folders as well, so a test can write to system32 directly, and replaces a
    // file that is already there. The ASSERT leaves only this helper when the file can't be
    // opened; the calling test goes on, with the failure recorded.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The window is never shown: the checks run while it is constructed. It is destroyed again
    // before this returns, so each call gives a fresh report on the current files and registry.
    QString run()
    {
        Form1 window(settings());
        return window.ReportText();
    }

    // Compares the report line by line: an expected line ending in "*"
    // matches any line that starts with the text before it.
    static void expectLines(const QString& report, const QStringList& expected)
    {
        ASSERT_TRUE(report.endsWith("\r\n"));
        // The final line break is cut off first, as split() would otherwise return an extra empty
        // line at the end.
        const QStringList lines = report.chopped(2).split("\r\n");
        // Goes on to the end of the longer list. A line that only one side has is compared with a
        // placeholder, so both a missing and a surplus line fail with their number.
        for (qsizetype i = 0; i < qMax(lines.size(), expected.size()); ++i) {
            const QString got = i < lines.size() ? lines.at(i) : "<missing>";
            const QString want = i < expected.size() ? expected.at(i) : "<none>";
            // EXPECT rather than ASSERT, so one run lists all the lines that differ and not just
            // the first.
            if (want.endsWith('*'))
                EXPECT_TRUE(got.startsWith(want.chopped(1))) << "line " << i + 1 << ": " << got.toStdString();
            else
                EXPECT_EQ(got.toStdString(), want.toStdString()) << "line " << i + 1;
        }
    }

    // The lines every run has from "OS" to "Arbo v7", with the script
    // engine keys missing and the given line for "ClsFiles Object".
    static QStringList middle()
    {
        // A star ends the lines whose value depends on the machine or the moment, such as the
        // temporary folder or the timing. An object that can't be created takes two lines, the
        // failure and its error text, so a change to one of them moves everything below it.
        return {
            "OS..............................*",
            "OS Product Name.................***Could not open key***",
            "OS Version......................***Could not open key***",
            "OS CSD Version..................***Could not open key***",
            "systemroot......................",
            "FileSystemObject................OK",
            "Windows Folder Path.............",
            "System Folder Path..............",
            "Temporary Folder Path...........*",
            "Documents Folder Path...........*",
            "RegExp Object...................OK ('[L=ENGLISH]' at 0)",
            "MSXML2.DOMDocument.6.0..........OK",
            "Script Engine Default (32)......***Could not open key***",
            "Script Engine (32) HKCU.........***Could not open key***",
            "Script Engine Default (64)......***Could not open key***",
            "Script Engine (64) HKCU.........***Could not open key***",
            "ScriptControl...................***FAILED***",
            kError429,
            "Chilkat Object..................***FAILED***",
            kError429,
            "ClsFiles Object.................OK",
            "ImageList Object................***FAILED***",
            kError429,
            "MSFlexGrid Object...............***FAILED***",
            kError429,
            "PolyImage2 Object...............OK",
            "RichtextCtrl Object.............***FAILED***",
            kError429,
            "SizeAndPosition Object..........OK",
            "SubTimer Object.................***FAILED***",
            kError429,
            "TabDlg32 Object.................***FAILED***",
            kError429,
            "Timing Object...................OK (*",
            "System Locale...................LCID=1033, Decimal='.' (46), Thousand=',' (44)",
            "User Locale.....................LCID=1033, Decimal='.' (46), Thousand=',' (44)",
            "User Default Locale.............LCID=1024, Decimal='.' (46), Thousand=',' (44)",
            "Thread Locale...................LCID=1033, Decimal='.' (46), Thousand=',' (44)",
            "CFloatNoLocale..................LCID=1033, Decimal='.' (46), Thousand=',' (44)",
            " Convert........................False",
            " Parse 12.345678................12.345678",
            " Format 12.345678...............12.345678",
        };
    }

    // What the report holds for an Arbo version without a key: with no install path to look in,
    // the search for plotvane.exe fails too and adds its error line. That makes three lines for
    // each version.
    static QStringList noArbo(int version)
    {
        return {QStringLiteral("Arbo v%1 Install Path............***Could not open key***").arg(version),
                "plotvane.exe....................GetFile ***FAILED***", kError53};
    }

    QTemporaryDir m_dir;
};

TEST_F(CheckSequenceTest, NoProgramBesideTheCheckerAndNoArbo)
{
    const QString report = run();
    // With no program found, the header ends at the "Auxlet EXE" line: the version, size and key
    // lines are left out, not printed empty.
    QStringList expected = {
        "Title...........................Sysvet",
        "Version.........................1.00.0000",
        "Path............................" + folder() + "/",
        "Auxlet EXE......................***Not found***",
    };
    expected += middle();
    // The versions are reported in ascending order, each with its own three lines.
    expected += noArbo(7) + noArbo(8) + noArbo(9);
    expectLines(report, expected);

    // The recent-file list test made no key under HKEY_CURRENT_USER.
    Registry::HKEY handle = 0;
    EXPECT_EQ(
        Registry::RegOpenKeyEx(Registry::HKEY_CURRENT_USER, "File List", 0, Registry::KEY_READ, &handle),
        Registry::ERROR_FILE_NOT_FOUND);
    // The hive file appears with the first value written for the current user, so its absence
    // shows that a run which finds nothing also writes nothing.
    EXPECT_FALSE(QFile::exists(m_dir.filePath("registry/registry-hkcu.txt")));
}

TEST_F(CheckSequenceTest, ArbouBesideTheCheckerAndAnArboInstallation)
{
    // Our own executable carries a version resource; a copy stands in for arbou.
    const QString arbou = folder() + "/arbou";
    ASSERT_TRUE(QFile::copy(SYSVET_EXECUTABLE, arbou));
    // Neither of the two listed files is created, so the list has to survive loading and saving
    // without its entries existing on disk.
    const QString file1 = m_dir.filePath("Family_.pjc");
    Preferences::SaveRegString("Software\\Pellmoor\\Arbo Utility\\File List", QString(), "File 1", file1);
    Preferences::SaveRegString("Software\\Pellmoor\\Arbo Utility\\File List", QString(), "File 2",
                               "/p/Other_.pjc");

    // The fixture's installation and the machine-wide value Arbo's setup writes.
    const QString project = m_dir.filePath("project");
    ProjectBuilder::build(ProjectDescription::parse("prefix: Tiny\nversion: 8.0\ninstall: v8\n"), project);
    const QString install = QDir::toNativeSeparators(ProjectBuilder::installFolder(project));
    // Written separately because the project fixture records its installation for the current user
    // only, while the report's install path comes from the machine's key.
    ASSERT_EQ(Registry::TestWriteMachineValue("Software\\Quarrow Software\\Arbo v8", "InstallPath",
                                              Registry::REG_SZ, Registry::TextData(install)),
              Registry::ERROR_SUCCESS);
    PeFileBuilder::Version plotvane;
    // The report repeats this text as it stands, "8.00.0123", so the padding of the version is the
    // file's own.
    plotvane.tables = {{"040904E4", {{"FileVersion", "8.00.0123"}}}};
    const QByteArray plotvaneBytes = PeFileBuilder::peFile(PeFileBuilder::versionResource(plotvane));
    writeFile(install + "/plotvane.exe", plotvaneBytes);

    const QString report = run();
    // Finding arbou adds three header lines to the "Auxlet EXE" line: its version, its size and
    // the registry key chosen for it. The recent-file list further down is read below that key.
    QStringList expected = {
        "Title...........................Sysvet",
        "Version.........................1.00.0000",
        "Path............................" + folder() + "/",
        "Auxlet EXE......................arbou",
        "arbou Version...................1.00.0000",
        "arbou Size......................" + us(QFileInfo(arbou).size()) + " bytes",
        "Auxlet Key......................Software\\Pellmoor\\Arbo Utility",
    };
    expected += middle();
    expected += noArbo(7);
    // Version 8 has a path, so its block holds the path, version and size of plotvane.exe in place
    // of the three failure lines that 7 and 9 still show.
    expected += {"Arbo v8 Install Path............" + install, "plotvane.exe Version............8.00.0123",
                 "plotvane.exe Size..............." + us(plotvaneBytes.size()) + " bytes"};
    expected += noArbo(9);
    expectLines(report, expected);

    // The list was read and written back unchanged, with its maximum added.
    const QString key = "Software\\Pellmoor\\Arbo Utility\\File List";
    EXPECT_EQ(Preferences::GetRegString(key, QString(), "File 1", "?"), file1);
    EXPECT_EQ(Preferences::GetRegString(key, QString(), "File 2", "?"), "/p/Other_.pjc");
    // The last argument is the default, so getting "?" back means that the value is absent. Saving
    // two entries must not create a third.
    EXPECT_EQ(Preferences::GetRegString(key, QString(), "File 3", "?"), "?");
    EXPECT_EQ(Preferences::GetRegString(key, QString(), "RFL Max Entries", "?"), "9");
}

// The fixture alone records the installation for the current user only; the
// checker reads the machine's key, as the maker's installer writes it.
TEST_F(CheckSequenceTest, UserOnlyInstallationIsNotTheMachines)
{
    ASSERT_TRUE(QFile::copy(SYSVET_EXECUTABLE, folder() + "/arbou"));
    ProjectBuilder::build(ProjectDescription::parse("prefix: Tiny\nversion: 8.0\ninstall: v8\n"),
                          m_dir.filePath("project"));
    const QString report = run();
    // The three lines are searched for as one text, so they must also follow each other directly.
    // The "/arbou" copy and the built project leave them as they are with no installation at all.
    EXPECT_TRUE(report.contains("Arbo v8 Install Path............***Could not open key***\r\n"
                                "plotvane.exe....................GetFile ***FAILED***\r\n" +
                                kError53 + "\r\n"));
}

TEST_F(CheckSequenceTest, WindowsValuesAreReportedAsTheyAre)
{
    const QString key = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    Registry::TestWriteMachineValue(key, "ProductName", Registry::REG_SZ,
                                    Registry::TextData("Windows 7 Professional"));
    // The text would be fine, but the type isn't the one the check accepts for this value: the
    // line reads "***Could not read value***" instead of "6.1".
    Registry::TestWriteMachineValue(key, "CurrentVersion", Registry::REG_EXPAND_SZ,
                                    Registry::TextData("6.1"));
    const QString root = m_dir.filePath("Windows");
    // Set before run(), because the report takes the variable's value during construction, both
    // for its own line and for finding vbscript.dll.
    qputenv("systemroot", root.toUtf8());
    PeFileBuilder::Version vbscript;
    vbscript.file[0] = 5;
    vbscript.file[1] = 812;
    vbscript.tables = {{"040904B0", {{"FileVersion", "5.812.10240.16384"}}}};
    // The same pair as the table name "040904B0" with its halves swapped: the low word holds 0409
    // and the high word 04B0. If the two disagreed, a reader that goes by the translation would
    // look for a table that isn't there.
    vbscript.translations = {0x04B00409};
    const QByteArray bytes = PeFileBuilder::peFile(PeFileBuilder::versionResource(vbscript));
    // The two vbscript.dll lines are in the report only when the file is found, which is why
    // middle(), made for an empty systemroot, has none.
    writeFile(root + "/system32/vbscript.dll", bytes);

    const QString report = run();
    // Three outcomes side by side: a value that is read, one of the wrong type, and one that was
    // never written. With the key open, a missing CSD version gives an empty value and no failure
    // text.
    EXPECT_TRUE(report.contains("OS Product Name.................Windows 7 Professional\r\n"
                                "OS Version......................***Could not read value***\r\n"
                                "OS CSD Version..................\r\n"
                                "systemroot......................" +
                                root + "\r\n"));
    EXPECT_TRUE(report.contains("Script Engine (64) HKCU.........***Could not open key***\r\n"
                                "vbscript.dll Version............5.812.10240.16384\r\n"
                                "vbscript.dll Size..............." +
                                us(bytes.size()) +
                                " bytes\r\n"
                                "ScriptControl..................."));
}

TEST_F(CheckSequenceTest, WebloomKeyTakesItsMajorVersion)
{
    PeFileBuilder::Version seven;
    seven.tables = {{"040904E4", {{"FileVersion", "7.05.0000"}}}};
    writeFile(folder() + "/webloom.exe", PeFileBuilder::peFile(PeFileBuilder::versionResource(seven)));
    // The major version becomes part of the key: "7.05.0000" gives 7 and so "Webloom 7".
    EXPECT_TRUE(run().contains("Auxlet Key......................Software\\Pellmoor\\Webloom 7\r\n"));

    PeFileBuilder::Version one;
    one.tables = {{"040904E4", {{"FileVersion", "1.01.0028"}}}};
    writeFile(folder() + "/webloom.exe", PeFileBuilder::peFile(PeFileBuilder::versionResource(one)));
    // Major version 1 is the exception without a number: "1.01.0028" leads to plain "Webloom". The
    // second file replaced the first under the same name.
    EXPECT_TRUE(run().contains("Auxlet Key......................Software\\Pellmoor\\Webloom\r\n"));

    // The first program of the lookup order wins; without a version its
    // major version is 0 and its version line empty.
    writeFile(folder() + "/webloom6.exe", "no version");
    // Three programs now lie in the folder, as webloom.exe is still there from above. The 6 in the
    // expected key can't come from a version, since this file has none, and the size of 10 bytes
    // is the length of "no version".
    writeFile(folder() + "/arbou", "no version");
    const QString report = run();
    EXPECT_TRUE(report.contains("Auxlet EXE......................webloom6.exe\r\n"
                                "webloom6.exe Version............\r\n"
                                "webloom6.exe Size...............10 bytes\r\n"
                                "Auxlet Key......................Software\\Pellmoor\\Webloom 6\r\n"));
}

TEST_F(CheckSequenceTest, ABrokenRecentFileListFailsItsLine)
{
    // With arbou beside the checker the Arbo Utility key is chosen, and that is where the broken
    // list is stored.
    ASSERT_TRUE(QFile::copy(SYSVET_EXECUTABLE, folder() + "/arbou"));
    const QString key = "Software\\Pellmoor\\Arbo Utility\\File List";
    // One entry more than the maximum of 9, so the load fails at the tenth.
    for (int n = 1; n <= 10; ++n)
        Preferences::SaveRegString(key, QString(), "File " + QString::number(n), "/p/" + QString::number(n));
    const QString report = run();
    EXPECT_TRUE(report.contains(
        "ClsFiles Object.................***FAILED***\r\n"
        "                                Error -2147220982: Invalid level parameter LetRegkey\r\n"));
    // A list that failed to load isn't saved, so the maximum that a good run adds stays absent.
    EXPECT_EQ(Preferences::GetRegString(key, QString(), "RFL Max Entries", "?"), "?");
}

TEST(CheckReportLineTest, LabelsAreDotPaddedOrCutTo32)
{
    // An empty label is filled with spaces, not dots; this is how the error lines below a failure
    // get their indent.
    EXPECT_EQ(CheckReportLine("", ""), QString(32, ' ') + "\r\n");
    // Two letters and 30 dots make up the 32 columns.
    EXPECT_EQ(CheckReportLine("OS", "x"), "OS..............................x\r\n");
    // A label of exactly 32 characters leaves no room for a dot, so the value follows it directly.
    EXPECT_EQ(CheckReportLine(QString(32, 'L'), "v"), QString(32, 'L') + "v\r\n");
    // Of 40 characters the first 32 stay, which keeps the values in one column.
    EXPECT_EQ(CheckReportLine(QString(40, 'L'), ""), QString(32, 'L') + "\r\n");
}

TEST(WindowsNameTest, KnownVersionsAndOthers)
{
    EXPECT_EQ(Utility::WindowsNameFor("2.6.1"), "Win 7");
    EXPECT_EQ(Utility::WindowsNameFor("1.4.90"), "Win ME");
    // A version without a name comes back unchanged, so the report still shows something useful
    // for it.
    EXPECT_EQ(Utility::WindowsNameFor("2.10.0"), "2.10.0");
    EXPECT_EQ(Utility::WindowsNameFor(""), "");
    // The actual name depends on the machine, so all that can be checked is that there is one.
    EXPECT_FALSE(Utility::GetWindowsName().isEmpty());
}

TEST(MajorVersionTest, LeadingDigits)
{
    // Reading stops at the first character that isn't a digit, here the dot after 7.
    EXPECT_EQ(modCheck::MajorVersion("7.05.0000"), 7);
    EXPECT_EQ(modCheck::MajorVersion("12"), 12);
    EXPECT_EQ(modCheck::MajorVersion(""), 0);
    // Text that doesn't start with a digit counts as 0, the same as an empty version. A digit
    // further on isn't looked for.
    EXPECT_EQ(modCheck::MajorVersion("v7"), 0);
}

} // namespace
