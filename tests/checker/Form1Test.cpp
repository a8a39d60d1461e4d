#include "checker/Form1.h"
#include "settings/Preferences.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QString kOutlookLines =
    "Outlook Version.................***FAILED***\r\n"
    "                                Error 429: ActiveX component can't create object\r\n";

class Form1Test : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("ARBOU_REGISTRY_DIR", m_dir.filePath("registry").toUtf8());
        CheckSettings settings;
        settings.programFolder = m_dir.path();
        settings.title = "Sysvet";
        settings.locales.userLocale = QLocale(QLocale::English, QLocale::UnitedStates);
        m_window = std::make_unique<Form1>(settings);
        m_window->setCommandRunner([this](const NetworkCommand& command) {
            m_commands << (QStringList{command.program} + command.arguments);
            m_captionWhileRunning = m_window->windowTitle();
            return QStringLiteral("PING example.com\n4 packets transmitted\n");
        });
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_window;
    QList<QStringList> m_commands;
    QString m_captionWhileRunning;
};

TEST_F(Form1Test, WindowShowsTheReport)
{
    EXPECT_EQ(m_window->windowTitle(), "Auxlet Program System Check");
    EXPECT_TRUE(m_window->Text1->isReadOnly());
    EXPECT_TRUE(m_window->Text1->toPlainText().startsWith("Title...........................Sysvet\n"));
    EXPECT_EQ(m_window->Text1->toPlainText().count('\n'), m_window->ReportText().count("\r\n"));
}

TEST_F(Form1Test, CheckOutlookAddsTwoLinesEachTime)
{
    const QString before = m_window->ReportText();
    m_window->itmTestOutlook->trigger();
    EXPECT_EQ(m_window->ReportText(), before + kOutlookLines);
    m_window->itmTestOutlook->trigger();
    EXPECT_EQ(m_window->ReportText(), before + kOutlookLines + kOutlookLines);
}

TEST_F(Form1Test, NetworkCommandsNeedAValidHost)
{
    const QString before = m_window->ReportText();
    m_window->itmPing->trigger();
    EXPECT_TRUE(m_commands.isEmpty());
    EXPECT_EQ(
        m_window->ReportText(),
        before + "No host name is set in HKEY_CURRENT_USER\\Software\\Pellmoor\\Sysvet, value \"Host\".\r\n");

    Preferences::SaveRegString("Software\\Pellmoor\\Sysvet", QString(), "Host", "-f example.com");
    m_window->itmTraceRoute->trigger();
    EXPECT_TRUE(m_commands.isEmpty());
}

TEST_F(Form1Test, NetworkCommandsReplaceTheReport)
{
    Preferences::SaveRegString("Software\\Pellmoor\\Sysvet", QString(), "Host", "example.com");
    m_window->itmPing->trigger();
    ASSERT_EQ(m_commands.size(), 1);
    EXPECT_EQ(m_commands.at(0), QStringList({"ping", "-c", "4", "example.com"}));
    EXPECT_EQ(m_captionWhileRunning, "Auxlet Program System Check - Please Wait...");
    EXPECT_EQ(m_window->windowTitle(), "Auxlet Program System Check");
    EXPECT_EQ(m_window->ReportText(), "PING example.com\n4 packets transmitted\n");

    m_window->itmTraceRoute->trigger();
    ASSERT_EQ(m_commands.size(), 2);
    EXPECT_EQ(m_commands.at(1).last(), "example.com");
    // Outlook's lines follow whatever the box holds.
    m_window->itmTestOutlook->trigger();
    EXPECT_EQ(m_window->ReportText(), "PING example.com\n4 packets transmitted\n" + kOutlookLines);
}

TEST_F(Form1Test, ExitClosesTheWindow)
{
    m_window->show();
    m_window->itmExit->trigger();
    EXPECT_FALSE(m_window->isVisible());
}

} // namespace
