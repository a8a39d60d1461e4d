/*
 * Drives the checker's window through its menu actions and reads the results from its text box.
 * The fixture builds the window on a temporary registry and gives it a command runner that only
 * records what it is asked to run; tests that need a real process put a script on PATH and use the
 * window's own runner. Registry folder and settings have to be in place before the window is
 * constructed, as that is when the report is made. The actions finish within trigger(), so results
 * can be checked right after it.
 */
#include "checker/Form1.h"
#include "settings/Preferences.h"
#include "tests/settings/windows/FakeQuestions.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The object can't be created here, so the check adds the failure and its reason, two lines each
// time.
const QString kOutlookLines =
    "Outlook Version.................***FAILED***\r\n"
    "                                Error 429: ActiveX component can't create object\r\n";

class Form1Test : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Comes before the window is built, so that its report and the later lookups of "Host" use
        // the test's registry.
        qputenv("ARBOU_REGISTRY_DIR", m_dir.filePath("registry").toUtf8());
        CheckSettings settings;
        settings.programFolder = m_dir.path();
        settings.title = "Sysvet";
        settings.locales.userLocale = QLocale(QLocale::English, QLocale::UnitedStates);
        m_window = std::make_unique<Form1>(settings);
        m_window->setCommandRunner([this](const NetworkCommand& command) {
            m_commands << (QStringList{command.program} + command.arguments);
            // Has to be read here: the caption with "Please Wait" is gone again by the time
            // trigger() returns.
            m_captionWhileRunning = m_window->windowTitle();
            return QStringLiteral("PING example.com\n4 packets transmitted\n");
        });
    }

    // A stand-in for a console program, found on PATH before the system's.
    void standIn(const QString& name, const QByteArray& body)
    {
        QDir().mkpath(m_dir.filePath("bin"));
        QFile file(m_dir.filePath("bin/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        // Flushes the script to disk before a test can start it.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (m_path.isNull())
            m_path = qgetenv("PATH");
        // The new folder goes in front, so that its ping is found before the installed one, and
        // the rest of PATH stays usable.
        qputenv("PATH", m_dir.filePath("bin").toUtf8() + ":" + m_path);
    }
    void TearDown() override
    {
        if (!m_path.isNull())
            qputenv("PATH", m_path);
    }
    // Whether the box shows its last line.
    bool showsTheEnd() const
    {
        // Pending layout work can still change the range of the scroll bar, so it is done before
        // the position is compared.
        QApplication::processEvents();
        const QScrollBar* bar = m_window->Text1->verticalScrollBar();
        return bar->value() == bar->maximum();
    }

    // Declared before the window and so destroyed after it: the folder is still there while the
    // window closes.
    QTemporaryDir m_dir;
    QByteArray m_path;
    std::unique_ptr<Form1> m_window;
    QList<QStringList> m_commands;
    QString m_captionWhileRunning;
};

TEST_F(Form1Test, WindowShowsTheReport)
{
    EXPECT_EQ(m_window->windowTitle(), "Auxlet Program System Check");
    EXPECT_TRUE(m_window->Text1->isReadOnly());
    EXPECT_TRUE(m_window->Text1->toPlainText().startsWith("Title...........................Sysvet\n"));
    // The box gives its lines back with a plain line feed while the report keeps "\r\n", so the
    // two are compared by their number of lines.
    EXPECT_EQ(m_window->Text1->toPlainText().count('\n'), m_window->ReportText().count("\r\n"));
}

TEST_F(Form1Test, CheckOutlookAddsTwoLinesEachTime)
{
    const QString before = m_window->ReportText();
    m_window->itmTestOutlook->trigger();
    EXPECT_EQ(m_window->ReportText(), before + kOutlookLines);
    m_window->itmTestOutlook->trigger();
    // A second check adds its lines again and doesn't replace the first two.
    EXPECT_EQ(m_window->ReportText(), before + kOutlookLines + kOutlookLines);
}

TEST_F(Form1Test, NetworkCommandsNeedAValidHost)
{
    const QString before = m_window->ReportText();
    m_window->itmPing->trigger();
    // The runner wasn't called: the host is looked up first, and without one the report only gains
    // the message.
    EXPECT_TRUE(m_commands.isEmpty());
    EXPECT_EQ(
        m_window->ReportText(),
        before + "No host name is set in HKEY_CURRENT_USER\\Software\\Pellmoor\\Sysvet, value \"Host\".\r\n");

    // Read as an option this would change what the command does; the host check refuses it before
    // the runner is reached.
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
    // The output takes the place of the report, unlike the message for a missing host, which is
    // added to it.
    EXPECT_EQ(m_window->ReportText(), "PING example.com\n4 packets transmitted\n");

    m_window->itmTraceRoute->trigger();
    ASSERT_EQ(m_commands.size(), 2);
    // Only the host is compared, since the program in front may be traceroute or tracepath.
    EXPECT_EQ(m_commands.at(1).last(), "example.com");
    // Outlook's lines follow whatever the box holds.
    m_window->itmTestOutlook->trigger();
    EXPECT_EQ(m_window->ReportText(), "PING example.com\n4 packets transmitted\n" + kOutlookLines);
}

// ping and traceroute write why they failed to their error stream: the box
// shows both streams as the command wrote them.
TEST_F(Form1Test, AFailedPingShowsWhy)
{
    // $3 is the host, as ping gets "-c", "4" and then the name. The line for the error stream lies
    // between two for the output, so the expected text also proves that the order is kept.
    standIn("ping", "echo \"PING $3\"\n"
                    "echo \"ping: $3: Name or service not known\" >&2\n"
                    "echo \"--- $3 ping statistics ---\"\n"
                    "exit 2\n");
    Preferences::SaveRegString("Software\\Pellmoor\\Sysvet", QString(), "Host", "nosuch.example");
    // Replaces the recording runner of the fixture, so the script really is started.
    m_window->setCommandRunner(&Form1::RunCommand);
    m_window->itmPing->trigger();
    EXPECT_EQ(m_window->ReportText(), "PING nosuch.example\n"
                                      "ping: nosuch.example: Name or service not known\n"
                                      "--- nosuch.example ping statistics ---\n");
}

// Whatever a menu command adds is scrolled into view.
TEST_F(Form1Test, WhatWasAddedIsInView)
{
    // Low enough that the report doesn't fit; with nothing to scroll, the checks below would pass
    // by themselves.
    m_window->resize(m_window->width(), 300);
    m_window->show();
    QApplication::processEvents();
    ASSERT_GT(m_window->Text1->verticalScrollBar()->maximum(), 0) << "the report fits: nothing to scroll";

    m_window->itmTestOutlook->trigger();
    EXPECT_TRUE(showsTheEnd());

    // Back to the top, so that the next check can't succeed thanks to the scrolling done before.
    m_window->Text1->verticalScrollBar()->setValue(0);
    m_window->itmPing->trigger();
    EXPECT_TRUE(m_window->ReportText().endsWith("No host name is set in HKEY_CURRENT_USER\\Software\\Pellmoor"
                                                "\\Sysvet, value \"Host\".\r\n"));
    EXPECT_TRUE(showsTheEnd());

    Preferences::SaveRegString("Software\\Pellmoor\\Sysvet", QString(), "Host", "example.com");
    // 201 lines, so the replaced text is again longer than the box is high.
    m_window->setCommandRunner(
        [](const NetworkCommand&) { return QString("hop\n").repeated(200) + "end\n"; });
    m_window->itmTraceRoute->trigger();
    EXPECT_TRUE(m_window->ReportText().endsWith("hop\nend\n"));
    EXPECT_TRUE(showsTheEnd());
}

// A settings file that cannot be read is told once, in a box, naming the file
// and the line; a sound one tells nothing.
TEST_F(Form1Test, ADamagedSettingsFileIsToldOnce)
{
    auto questions = std::make_unique<FakeQuestions>();
    // The window takes over the object, so a plain pointer is kept for looking at the recorded
    // questions. It is valid as long as the window has them.
    FakeQuestions* asked = questions.get();
    m_window->setQuestions(std::move(questions));
    // No settings file exists yet, and that doesn't count as damage.
    EXPECT_FALSE(m_window->ShowSettingsFileWarning());
    EXPECT_TRUE(asked->asked.isEmpty());

    const QString hive = m_dir.filePath("registry/registry-hkcu.txt");
    QDir().mkpath(m_dir.filePath("registry"));
    {
        QFile file(hive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The value stands on the third line, and its two digits are the fault: a dword is written
        // with eight, as in dword:0000002a. The message must name that line.
        file.write("ArbouRegistry 1\n[Software]\n\"v\"=dword:12\n");
    }
    CheckSettings settings;
    settings.programFolder = m_dir.path();
    // A second window, made after the file was damaged, starts without having told the user
    // anything.
    Form1 window(settings);
    auto damagedQuestions = std::make_unique<FakeQuestions>();
    FakeQuestions* told = damagedQuestions.get();
    window.setQuestions(std::move(damagedQuestions));
    window.show();
    EXPECT_TRUE(window.ShowSettingsFileWarning());
    // The file is still damaged, but the warning has been given: the call returns false and asks
    // nothing more.
    EXPECT_FALSE(window.ShowSettingsFileWarning());
    ASSERT_EQ(told->asked.size(), 1);
    EXPECT_EQ(told->titles.at(0), "Auxlet Program System Check");
    EXPECT_TRUE(told->asked.at(0).contains(QDir::toNativeSeparators(hive) + ", line 3: "))
        << qPrintable(told->asked.at(0));
}

// A failed ping and Check Outlook as the user sees them, at the normal and a
// large font. The shots go in the test's folder, and also in
// ARBOU_SCREENSHOT_DIR when that is set (to look at them).
TEST_F(Form1Test, Screenshots)
{
    standIn("ping", "echo \"ping: $3: Name or service not known\" >&2\nexit 2\n");
    Preferences::SaveRegString("Software\\Pellmoor\\Sysvet", QString(), "Host", "nosuch.example");
    const QFont normal = QApplication::font();
    // 0.0 stands for the font as it is; 20.0 sets that size in points.
    for (const double points : {0.0, 20.0}) {
        QFont font = normal;
        if (points > 0)
            font.setPointSizeF(points);
        QApplication::setFont(font);
        CheckSettings settings;
        settings.programFolder = m_dir.path();
        settings.title = "Sysvet";
        Form1 window(settings);
        window.show();
        QApplication::processEvents();
        const QString suffix = points > 0 ? "-large.png" : ".png";
        auto shoot = [&](const QString& name) {
            // Lets the window lay out and paint what was just added before its picture is taken.
            QApplication::processEvents();
            const QImage image = window.grab().toImage();
            EXPECT_TRUE(image.save(m_dir.filePath(name + suffix)));
            const QString keep = qEnvironmentVariable("ARBOU_SCREENSHOT_DIR");
            if (!keep.isEmpty())
                image.save(keep + "/" + name + suffix);
        };

        window.itmTestOutlook->trigger();
        shoot("sysvet-check-outlook");
        const QScrollBar* bar = window.Text1->verticalScrollBar();
        EXPECT_EQ(bar->value(), bar->maximum());
        // The added lines are in the box's visible part.
        const QRect last = window.Text1->cursorRect();
        // The scroll bar alone could be at its end with the text cut off; the cursor marks the end
        // of the added text, and it must lie within the visible area.
        EXPECT_TRUE(window.Text1->viewport()->rect().contains(last.center())) << points;

        window.itmPing->trigger();
        shoot("sysvet-failed-ping");
        // Only the error line is left: the ping replaced the report together with the Outlook
        // lines.
        EXPECT_EQ(window.ReportText(), "ping: nosuch.example: Name or service not known\n");
    }
    // The font belongs to the whole application, so later tests would otherwise run with the large
    // one.
    QApplication::setFont(normal);
}

TEST_F(Form1Test, ExitClosesTheWindow)
{
    // Shown first, because a window that was never shown isn't visible either and the check would
    // prove nothing.
    m_window->show();
    m_window->itmExit->trigger();
    EXPECT_FALSE(m_window->isVisible());
}

} // namespace
