#include "checker/CmdOutput.h"
#include "checker/NetworkCommand.h"
#include "settings/Preferences.h"
#include "tests/support/ErrorNumber.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QString script(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(CmdOutputTest, OutputLongerThanOneBlockComesBackWholeAndInOrder)
{
    QTemporaryDir dir;
    const QString path = script(
        dir, "long.sh", "i=0\nwhile [ $i -lt 300 ]; do echo \"line $i\"; i=$((i+1)); done\necho oops >&2\n");
    const QString out = CmdOutput::GetCommandOutput(path, {}, true, false, true);
    QString expected;
    for (int i = 0; i < 300; ++i)
        expected += QStringLiteral("line %1\n").arg(i);
    ASSERT_GT(expected.size(), 1024);
    EXPECT_EQ(out, expected);
}

TEST(CmdOutputTest, StreamsArgumentsAndFailures)
{
    QTemporaryDir dir;
    const QString echo = script(dir, "args.sh", "printf '%s|' \"$@\"\necho err >&2\n");
    // Arguments reach the program as they are: no shell sees them.
    EXPECT_EQ(CmdOutput::GetCommandOutput(echo, {"a b", "$HOME", ";ls"}, true, false, true),
              "a b|$HOME|;ls|");
    EXPECT_EQ(CmdOutput::GetCommandOutput(echo, {}, false, true, true), "err\n");
    const QString errorsOnly = script(dir, "errors.sh", "echo only-errors >&2\n");
    EXPECT_EQ(CmdOutput::GetCommandOutput(errorsOnly, {}, true, false, true), "");
    // The Windows code page when the output is not the console's.
    const QString ansi = script(dir, "ansi.sh", "printf 'caf\\351'\n");
    EXPECT_EQ(CmdOutput::GetCommandOutput(ansi, {}, true, false, false), QString::fromUtf8("caf\u00e9"));

    EXPECT_EQ(CmdOutput::GetCommandOutput(dir.filePath("no-such-program"), {}, true, false, true),
              "Failed to create process, check the path of the command line.");
    EXPECT_EQ(ErrorNumberOf([&] { CmdOutput::GetCommandOutput(echo, {}, false, false, true); }), 5);
}

TEST(CmdOutputTest, AProgramPastTheTimeLimitIsEnded)
{
    QTemporaryDir dir;
    const QString slow = script(dir, "slow.sh", "echo started\nexec sleep 30\n");
    QElapsedTimer timer;
    timer.start();
    const QString out = CmdOutput::GetCommandOutput(slow, {}, true, false, true, 300);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(out, "started\n\r\nStopped after 0.3 seconds.\r\n");
}

TEST(NetworkCommandTest, HostNames)
{
    for (const char* good :
         {"example.com", "a", "ostrel-1.example.net", "192.168.0.1", "xn--bcher-kva.example"})
        EXPECT_TRUE(NetworkCommand::IsValidHostName(good)) << good;
    for (const char* bad : {"", "-c", "a..b", ".example", "example.com.", "ex ample.com", "a;rm -rf", "a/b",
                            "-example.com", "example-.com", "a\nb", "$(id)"})
        EXPECT_FALSE(NetworkCommand::IsValidHostName(bad)) << bad;
    EXPECT_FALSE(NetworkCommand::IsValidHostName(QString(64, 'a')));
    EXPECT_FALSE(NetworkCommand::IsValidHostName(QString(200, 'a') + "." + QString(60, 'b')));
}

TEST(NetworkCommandTest, CommandsEndOnTheirOwn)
{
    const NetworkCommand ping = NetworkCommand::Ping("example.com");
    EXPECT_EQ(ping.program, "ping");
    EXPECT_EQ(ping.arguments, QStringList({"-c", "4", "example.com"}));
    const NetworkCommand trace = NetworkCommand::TraceRoute("example.com");
    EXPECT_TRUE(trace.program == "traceroute" || trace.program == "tracepath");
    EXPECT_TRUE(trace.arguments.contains("-m"));
    EXPECT_EQ(trace.arguments.last(), "example.com");
}

TEST(NetworkCommandTest, HostFromSettings)
{
    QTemporaryDir dir;
    qputenv("ARBOU_REGISTRY_DIR", dir.filePath("registry").toUtf8());
    QString problem;
    EXPECT_EQ(NetworkCommand::HostFromSettings(&problem), "");
    EXPECT_EQ(problem,
              "No host name is set in HKEY_CURRENT_USER\\Software\\Pellmoor\\Sysvet, value \"Host\".");
    Preferences::SaveRegString(NetworkCommand::SettingsKey, QString(), "Host", "example.com; reboot");
    EXPECT_EQ(NetworkCommand::HostFromSettings(&problem), "");
    EXPECT_TRUE(problem.contains("is not valid"));
    Preferences::SaveRegString(NetworkCommand::SettingsKey, QString(), "Host", " example.com ");
    EXPECT_EQ(NetworkCommand::HostFromSettings(&problem), "example.com");
    EXPECT_EQ(problem, "");
}

} // namespace
