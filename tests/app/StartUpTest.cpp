/*
 * Checks the start-up decisions that depend on the program's data folder, and how a failed start
 * ends. A test fills a folder of its own, directs the program to it with a DataFolder object and
 * then calls the Module1 function concerned. A start-up that gives up returns a null window, and
 * what the user saw is read from the shown list in order.
 */
#include "tests/app/AppFixture.h"

#include "tools/common/Module1Help.h"
#include "app/ScriptSelfTest.h"
#include "core/RegExp.h"

#include <QApplication>
#include <QFile>

namespace
{

// Opening with WriteOnly truncates, so a second call replaces the earlier ini. The file is closed
// when the function returns, and its text can be read from then on.
void writeIni(const QString& folder, const QByteArray& text)
{
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/arboutil.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Points the program's data folder elsewhere for one test.
class DataFolder
{
  public:
    // The setting lasts as long as the object. Afterwards the variable is unset, whatever it held
    // before.
    explicit DataFolder(const QString& folder) { qputenv("ARBOU_DATA_DIR", folder.toUtf8()); }
    ~DataFolder() { qunsetenv("ARBOU_DATA_DIR"); }
};

} // namespace

using StartUpTest = AppFixture;

TEST_F(StartUpTest, BetaFlagIsAnyTextUnderAdvanced)
{
    // A null ini means that no file is written. The key is found regardless of case and must stand
    // under [Advanced]; "0" turns the flag on because the text just has to be non-empty.
    const struct {
        const char* ini;
        bool beta;
    } cases[] = {
        {nullptr, false}, // no ini file
        {"[Advanced]\r\nName-Marr Tag=Name-Marr\r\n", false},
        {"[Advanced]\r\nBeta for Version=\r\n", false},
        {"[Advanced]\r\nBeta for Version=0\r\n", true},
        {"[Advanced]\r\nbeta for version=7.5.1\r\n", true},
        {"[Other]\r\nBeta for Version=1\r\n", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh folder for each case (data0, data1 and so on) keeps one ini from reaching the
        // next case.
        const QString folder = path(QStringLiteral("data%1").arg(n++));
        QDir().mkpath(folder);
        if (c.ini)
            writeIni(folder, c.ini);
        DataFolder data(folder);
        EXPECT_EQ(Module1::ReadBetaFlag(), c.beta) << (c.ini ? c.ini : "(none)");
    }
}

TEST_F(StartUpTest, SelfTestFindsTheOneLanguageMarker)
{
    RegExp regExp;
    regExp.setPattern(Arbo_Utilities::SelfTestPattern);
    // With a global search a second marker would give two matches and fail the size check.
    regExp.setGlobal(true);
    const RegExpMatches matches = regExp.Execute(Arbo_Utilities::SelfTestText());
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].FirstIndex, 0);
    EXPECT_EQ(matches[0].Value, QStringLiteral("[L=ENGLISH]"));
    QString failure;
    EXPECT_TRUE(Arbo_Utilities::WindowsScriptWorks(&failure)) << qPrintable(failure);
}

TEST_F(StartUpTest, FailedSelfTestOpensTheHelpPageThenWarnsAndShowsNoWindow)
{
    // Replaces the real self test; the false result must stop the start before a window is
    // returned.
    Module1::Hooks().SelfTest = [] { return false; };
    std::unique_ptr<frmMain> window = Module1::StartUp({QStringLiteral("arbou")});
    EXPECT_FALSE(window);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("page:"))) << qPrintable(shown[0]);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("/help/windowsscript.htm"))) << qPrintable(shown[0]);
    // mid(5) removes the "page:" prefix and leaves the path, which must exist on disk.
    EXPECT_TRUE(QFileInfo::exists(shown[0].mid(5)));
    EXPECT_EQ(shown[1],
              QStringLiteral("box:Windows Script Error|The Windows Script subsystem is not working "
                             "properly. A browser window will open when you click OK. Please follow "
                             "the directions on that page to correct the problem."));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible()) << qPrintable(top->objectName());
}

TEST_F(StartUpTest, AnOverflowingExceptionTableEndsTheStartUpWithItsMessage)
{
    const QString folder = path(QStringLiteral("data"));
    QDir().mkpath(folder);
    QFile titles(folder + QStringLiteral("/titles.txt"));
    ASSERT_TRUE(titles.open(QIODevice::WriteOnly));
    // 200 lines are more than the table takes.
    for (int i = 0; i < 200; ++i)
        titles.write(QByteArray("Tx") + QByteArray::number(i) + "\r\n");
    // Closing flushes the lines to disk before StartUp() reads them.
    titles.close();
    DataFolder data(folder);
    EXPECT_FALSE(Module1::StartUp({QStringLiteral("arbou")}));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(
        shown[0].startsWith(QStringLiteral("box:Arbo Utility|titles exceptions table size exceeded at ")))
        << qPrintable(shown[0]);
}

TEST_F(StartUpTest, HelpComesFromTheProgramFolderUnlessAHostIsSet)
{
    const QString folder = path(QStringLiteral("data"));
    QDir().mkpath(folder + QStringLiteral("/Help"));
    // Opening the temporary QFile for writing is enough to create an empty page.
    QFile(folder + QStringLiteral("/Help/toc.htm")).open(QIODevice::WriteOnly);
    DataFolder data(folder);
    // IsBeta is shared by the whole program, so it is set before use and put back at the end.
    Module1::IsBeta = false;
    // The page is found whatever the case of the folder on disk.
    EXPECT_EQ(Module1::HelpTarget(QStringLiteral("toc.htm")), folder + QStringLiteral("/Help/toc.htm"));

    // The ini appears after the first lookup and still takes effect, so the host is not remembered
    // from the earlier call.
    writeIni(folder, "[Advanced]\r\nHelp Host=help.example.org\r\n");
    EXPECT_EQ(Module1::HelpTarget(QStringLiteral("fixnames.htm")),
              QStringLiteral("https://help.example.org/arboutil/fixnames.htm"));
    // In a beta the local page wins although a host is still set in the ini.
    Module1::IsBeta = true;
    EXPECT_EQ(Module1::HelpTarget(QStringLiteral("toc.htm")), folder + QStringLiteral("/Help/toc.htm"));
    Module1::IsBeta = false;
}
