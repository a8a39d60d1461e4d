#include "settings/Preferences.h"

#include "core/ArbouError.h"
#include "platform/registry/Registry.h"
#include "settings/CFileChoice.h"
#include "settings/Module1Choices.h"
#include "settings/ProfileReader.h"
#include "settings/SettingsRegistryLayout.h"
#include "settings/WinRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QString kProgramKey = SettingsRegistryLayout::ProgramKey;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
}

class PreferencesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("ARBOU_REGISTRY_DIR", m_dir.filePath("registry").toUtf8());
        qputenv("ARBOU_DATA_DIR", m_dir.filePath("data").toUtf8());
        QDir(m_dir.path()).mkpath("data");
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(PreferencesTest, SettingPathsNameKeyAndValue)
{
    QString keyPart, valueName;
    Preferences::SplitSettingPath("File Preferences\\P", "AddMarriedNames\\SurnameField", keyPart, valueName);
    EXPECT_EQ(keyPart, QStringLiteral("File Preferences\\P\\AddMarriedNames"));
    EXPECT_EQ(valueName, QStringLiteral("SurnameField"));
    Preferences::SplitSettingPath("", "InstallPath", keyPart, valueName);
    EXPECT_EQ(keyPart, QString());
    EXPECT_EQ(valueName, QStringLiteral("InstallPath"));
    Preferences::SplitSettingPath("File Preferences\\P", "Bare", keyPart, valueName);
    EXPECT_EQ(keyPart, QStringLiteral("File Preferences\\P"));

    const QString mainWindow = kProgramKey + "\\" + SettingsRegistryLayout::MainWindowKey;
    Preferences::SaveRegLong(mainWindow, "", "Window\\Left", 120);
    Preferences::SaveRegLong(kProgramKey, SettingsRegistryLayout::ProjectPrefix("P"),
                             "AddMarriedNames\\SurnameField", 3);
    Preferences::SaveRegString(kProgramKey, "", "InstallPath", "C:\\Arbo");

    WinRegistry r;
    r.OpenKey(WinRegistry::HKEY_CURRENT_USER, kProgramKey + "\\Windows\\Main\\Window", WinRegistry::KEY_READ);
    EXPECT_EQ(r.QueryValue("Left"), QVariant(120));
    r.OpenKey(WinRegistry::HKEY_CURRENT_USER, kProgramKey + "\\File Preferences\\P\\AddMarriedNames",
              WinRegistry::KEY_READ);
    EXPECT_EQ(r.QueryValue("SurnameField"), QVariant(3));
    r.OpenKey(WinRegistry::HKEY_CURRENT_USER, kProgramKey, WinRegistry::KEY_READ);
    EXPECT_EQ(r.QueryValue("InstallPath"), QVariant(QStringLiteral("C:\\Arbo")));

    EXPECT_EQ(Preferences::GetRegLong(mainWindow, "", "Window\\Left", -1), 120);
    EXPECT_EQ(Preferences::GetRegLong(kProgramKey, "File Preferences\\P", "AddMarriedNames\\SurnameField", 0),
              3);
    EXPECT_EQ(Preferences::GetRegString(kProgramKey, "", "InstallPath", "none"), QStringLiteral("C:\\Arbo"));
}

TEST_F(PreferencesTest, RegistryReadersFallBackAndConvert)
{
    Preferences::SaveRegString(kProgramKey, "", "S\\Twelve", "12");
    Preferences::SaveRegString(kProgramKey, "", "S\\Abc", "abc");
    Preferences::SaveRegString(kProgramKey, "", "S\\Empty", "");
    Preferences::SaveRegLong(kProgramKey, "", "S\\Number", -5);
    Preferences::SaveUserValue(kProgramKey + "\\S", "Bytes", QByteArray("12"));

    EXPECT_EQ(Preferences::GetRegLong(kProgramKey, "", "S\\Twelve", 7), 12);
    EXPECT_EQ(Preferences::GetRegLong(kProgramKey, "", "S\\Abc", 7), 7);
    EXPECT_EQ(Preferences::GetRegLong(kProgramKey, "", "S\\Bytes", 7), 7);
    EXPECT_EQ(Preferences::GetRegLong(kProgramKey, "", "S\\Missing", 7), 7);
    EXPECT_EQ(Preferences::GetRegLong(kProgramKey, "", "Missing\\Key", 7), 7);
    EXPECT_EQ(Preferences::GetRegString(kProgramKey, "", "S\\Empty", "dflt"), QString());
    EXPECT_EQ(Preferences::GetRegString(kProgramKey, "", "S\\Number", "dflt"), QStringLiteral("-5"));
    EXPECT_EQ(Preferences::GetRegString(kProgramKey, "", "S\\Missing", "dflt"), QStringLiteral("dflt"));
    EXPECT_FALSE(Preferences::QueryUserValue(kProgramKey + "\\S", "Missing").isValid());
    EXPECT_FALSE(Preferences::QueryUserValue("\\bad", "x").isValid());

    // Current user first; only a missing value there falls back to the machine.
    const QString arboKey = "Software\\Arbo";
    ASSERT_EQ(Registry::TestWriteMachineValue(arboKey, "InstallPath", Registry::REG_SZ,
                                              Registry::TextData("C:\\Machine")),
              0);
    ASSERT_EQ(Registry::TestWriteMachineValue(arboKey, "Other", Registry::REG_SZ, Registry::TextData("M")),
              0);
    Preferences::SaveRegString(arboKey, "", "InstallPath", "");
    EXPECT_EQ(Preferences::GetRegStringUserOrMachine(arboKey, "", "InstallPath", "d"), QString());
    EXPECT_EQ(Preferences::GetRegStringUserOrMachine(arboKey, "", "Other", "d"), QStringLiteral("M"));
    EXPECT_EQ(Preferences::GetRegStringUserOrMachine(arboKey, "", "Neither", "d"), QStringLiteral("d"));

    // Writers raise what the registry raises.
    try {
        Preferences::SaveUserValue(kProgramKey, "Flag", QVariant(true));
        FAIL() << "a Boolean was stored";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 30259);
        EXPECT_EQ(e.source(), QStringLiteral("WinRegistry::SaveValue"));
    }
}

// An ini file with the lines the profile reader has rules for.
QByteArray trickyIni()
{
    QByteArray ini;
    ini += "Outside=before any section\r\n";
    ini += "; a comment\r\n";
    ini += "  [ advanced ]  \r\n";
    ini += "  Beta for Version =  2.1 beta  \r\n";
    ini += "Name-Marr Tag=\"  Married  \"\n";
    ini += "Single='it''s'\n";
    ini += "Half=\"abc\n";
    ini += "Mixed=\"abc'\n";
    ini += "Empty=\n";
    ini += "QuotesOnly=\"\"\n";
    ini += "NoEquals\n";
    ini += "Dup=first\n";
    ini += "DUP=second\n";
    ini += "Equals=a=b\n";
    ini += "Long=\"" + QByteArray(300, 'x') + "\"\n";
    ini += "Cp1252=caf\xe9 \x80\r\n";
    ini += "Set Living.Ancestor Years=\n";
    ini += "Descendant=x\n";
    ini += "Years=75\n";
    ini += "Half even=2.5\n";
    ini += "Huge=99999999999\n";
    ini += "b1=yes\nb2=t\nb3=-1\nb4=no\nb5=0\nb6=on\nb7=\n";
    ini += "Folder=Data\nDrive=D:\\X\nNetwork=\\\\srv\\share\nSlashEnded=Data\\\n";
    ini += "[Advanced]\n";
    ini += "Later=second section of the same name is never read\n";
    ini += "[Other]\n";
    ini += "Dup=other\n";
    return ini;
}

TEST_F(PreferencesTest, IniLinesFollowTheProfileReaderRules)
{
    const QString ini = path("tricky.ini");
    writeFile(ini, trickyIni());
    auto get = [&](const char* section, const char* key) {
        return Preferences::GetIniString(ini, section, key, "<default>");
    };
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    const Case cases[] = {
        {"Advanced", "beta for version", "2.1 beta"},
        {"ADVANCED", "Name-Marr Tag", "  Married  "},
        {"Advanced", "Single", "it''s"},
        {"Advanced", "Half", "\"abc"},
        {"Advanced", "Mixed", "\"abc'"},
        {"Advanced", "Empty", ""},
        {"Advanced", "QuotesOnly", ""},
        {"Advanced", "NoEquals", "<default>"},
        {"Advanced", "dup", "first"},
        {"Advanced", "Equals", "a=b"},
        {"Advanced", "Long", QString(254, u'x')},
        {"Advanced", "Cp1252", QStringLiteral("caf\u00e9 \u20ac")},
        {"Advanced", "Later", "<default>"},
        {"Advanced", "Outside", "<default>"},
        {"Other", "Dup", "other"},
        {"Missing", "Dup", "<default>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(c.section, c.key), c.expected) << c.section << "/" << c.key;

    EXPECT_EQ(Preferences::GetIniString(ini, "Advanced", "Missing", "dflt  "), QStringLiteral("dflt"));
    EXPECT_EQ(Preferences::GetIniString(path("missing.ini"), "Advanced", "Dup", "d"), QStringLiteral("d"));

    EXPECT_EQ(Preferences::GetIniLong(ini, "Advanced", "Set Living.Ancestor Years", 60), 60);
    EXPECT_EQ(Preferences::GetIniLong(ini, "Advanced", "Descendant", 60), 60);
    EXPECT_EQ(Preferences::GetIniLong(ini, "Advanced", "Years", 60), 75);
    EXPECT_EQ(Preferences::GetIniLong(ini, "Advanced", "Half even", 0), 2);
    EXPECT_EQ(Preferences::GetIniLong(ini, "Advanced", "Huge", 1), 1);
    EXPECT_EQ(Preferences::GetIniLong(ini, "Advanced", "Missing", 10), 10);

    const std::pair<const char*, bool> booleans[] = {{"b1", true},  {"b2", true},  {"b3", true},
                                                     {"b4", false}, {"b5", false}, {"b6", false}};
    for (const auto& [key, expected] : booleans) {
        EXPECT_EQ(Preferences::GetIniBoolean(ini, "Advanced", key, !expected), expected) << key;
    }
    EXPECT_TRUE(Preferences::GetIniBoolean(ini, "Advanced", "b7", true));
    EXPECT_FALSE(Preferences::GetIniBoolean(ini, "Advanced", "Missing", false));

    const QChar sep = QDir::separator();
    EXPECT_EQ(Preferences::GetIniFolder(ini, "Advanced", "Folder", "", "C:\\P"),
              QStringLiteral("C:\\P") + sep + "Data" + sep);
    EXPECT_EQ(Preferences::GetIniFolder(ini, "Advanced", "Folder", "", "C:\\P\\"),
              QStringLiteral("C:\\P\\Data") + sep);
    EXPECT_EQ(Preferences::GetIniFolder(ini, "Advanced", "Drive", "", "C:\\P"),
              QStringLiteral("D:\\X") + sep);
    EXPECT_EQ(Preferences::GetIniFolder(ini, "Advanced", "Network", "", "C:\\P"),
              QStringLiteral("\\\\srv\\share") + sep);
    EXPECT_EQ(Preferences::GetIniFolder(ini, "Advanced", "SlashEnded", "", ""), QStringLiteral("Data\\"));
    EXPECT_EQ(Preferences::GetIniFolder(ini, "Advanced", "Missing", "", ""), QString(sep));
}

TEST_F(PreferencesTest, UnicodeIniFileIsReadAsUtf16)
{
    const QString text = QStringLiteral("[S]\r\nKey=\u0142\u00f3d\u017a\r\n");
    QByteArray bytes("\xff\xfe", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    writeFile(path("u.ini"), bytes);
    EXPECT_EQ(Preferences::GetIniString(path("u.ini"), "s", "key", ""),
              QStringLiteral("\u0142\u00f3d\u017a"));
}

TEST_F(PreferencesTest, ChoicesListsStopAtTheFirstEmptyValue)
{
    writeFile(path("data/arboutil.ini"),
              "[LanguageChoices]\nLanguage1=English\nLanguage2=French\nLanguage3=\n"
              "Language4=German\n[PlaceSubFieldChoices]\nPlaceSubField2=x\n");
    EXPECT_EQ(Module1::GetChoices("Language"), QStringLiteral("English||French"));
    EXPECT_EQ(Module1::GetChoices("PlaceSubField"), QString());
    EXPECT_EQ(Module1::GetChoices("NameSubField"), QString());
}

TEST_F(PreferencesTest, FileChoiceReadsAcrossBothFolders)
{
    QDir(m_dir.path()).mkpath("main");
    QDir(m_dir.path()).mkpath("alt");
    writeFile(path("main/names.ini"),
              "[TagNames]\nBirth=Born\nDeath=Died\nCount=4\n[ListChoices]\nList1=a\n");
    writeFile(path("alt/names.ini"), "[TagNames]\nBirth=Geboren\nDeath=\nCount=\n");
    writeFile(path("main/B.XML"), "");
    writeFile(path("main/a.xml"), "");
    writeFile(path("main/c.txt"), "");
    writeFile(path("alt/b.xml"), "");

    CFileChoice choice;
    choice.setMainFolder("  " + path("main") + " ");
    EXPECT_EQ(choice.MainFolder(), path("main") + QDir::separator());
    CFileChoice tabbed; // only blanks are trimmed
    tabbed.setMainFolder("\t" + path("main"));
    EXPECT_EQ(tabbed.MainFolder(), "\t" + path("main") + QDir::separator());
    choice.setAlternateFolder(path("no such folder"));
    EXPECT_EQ(choice.AlternateFolder(), QString());
    choice.setAlternateFolder(path("alt"));
    choice.setFileName("names.ini");
    EXPECT_EQ(choice.BaseName(), QStringLiteral("names"));
    EXPECT_EQ(choice.Extension(), QStringLiteral("ini"));
    EXPECT_EQ(choice.CurrentFilePath(), choice.AlternateFolder() + "names.ini");
    EXPECT_EQ(choice.SiblingPath("xml"), path("alt") + QDir::separator() + "names.xml");

    EXPECT_EQ(choice.GetIniString("TagNames", "Birth", "d"), QStringLiteral("Geboren"));
    EXPECT_EQ(choice.GetIniString("TagNames", "Death", "d"), QString()); // held empty: held
    EXPECT_EQ(choice.GetIniLong("TagNames", "Count", 0), 4);             // held empty: not held
    EXPECT_EQ(choice.GetIniString("TagNames", "Missing", "d"), QStringLiteral("d"));
    EXPECT_EQ(choice.GetChoices("List"), QStringLiteral("a"));

    EXPECT_EQ(choice.GetFiles("xml"), QStringLiteral("b||a"));
    EXPECT_EQ(choice.Extension(), QStringLiteral("xml"));
    EXPECT_EQ(choice.GetFiles("doc"), QString());
    EXPECT_EQ(choice.FindFile("*.TXT"), choice.MainFolder() + "c.txt");
    EXPECT_EQ(choice.FindFile("*.pdf"), QString());

    CFileChoice missing;
    missing.setMainFolder(path("main"));
    try {
        missing.setBaseName("absent");
        FAIL() << "no error for a missing file";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.source(), QStringLiteral("[CFileChoice.SetCurrentFilePath]"));
        EXPECT_EQ(e.description(),
                  "File \"absent\" not found in " + missing.MainFolder() + " or alternates.");
    }
    EXPECT_EQ(missing.CurrentFilePath(), QString());
    missing.setRequired(false);
    missing.setBaseName("absent");
    EXPECT_EQ(missing.GetIniString("TagNames", "Birth", "d"), QStringLiteral("d"));

    missing.setMainFolder(path("gone"));
    try {
        missing.GetFiles("xml");
        FAIL() << "no error for a missing folder";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 76);
        EXPECT_EQ(e.source(), QStringLiteral("[CFileChoice.GetFiles]"));
        EXPECT_TRUE(e.description().endsWith(" reading folder " + missing.MainFolder()))
            << qPrintable(e.description());
    }
}

} // namespace
