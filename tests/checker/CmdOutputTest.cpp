/*
 * Tests how a console program is run and its output collected, and how the ping and trace commands
 * are built from a host name in the settings. Small shell scripts in a temporary folder play the
 * programs, so output, error stream and running time are known exactly. A host goes through
 * CommandHost(), which returns it in the form for the command line or returns an empty text to
 * refuse it. HostFromSettings() reads the stored value, applies the same rules and explains a
 * refusal in its problem text.
 */
#include "checker/CmdOutput.h"
#include "checker/NetworkCommand.h"
#include "platform/registry/Registry.h"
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
    // Closed before it is run, so that the whole script is on disk and no longer open for writing.
    file.close();
    // The program is started directly and not through a shell, so it needs the right to execute.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(CmdOutputTest, OutputLongerThanOneBlockComesBackWholeAndInOrder)
{
    QTemporaryDir dir;
    const QString path = script(
        dir, "long.sh", "i=0\nwhile [ $i -lt 300 ]; do echo \"line $i\"; i=$((i+1)); done\necho oops >&2\n");
    // The first two switches choose the streams: output yes, errors no. "oops" must therefore be
    // missing from the result.
    const QString out = CmdOutput::GetCommandOutput(path, {}, true, false, true);
    QString expected;
    for (int i = 0; i < 300; ++i)
        expected += QStringLiteral("line %1\n").arg(i);
    // Guards the test itself: the 300 lines come to 2590 characters, and a text that fitted in one
    // block would prove nothing about joining blocks.
    ASSERT_GT(expected.size(), 1024);
    EXPECT_EQ(out, expected);
}

TEST(CmdOutputTest, StreamsArgumentsAndFailures)
{
    QTemporaryDir dir;
    // printf repeats its format for each argument, so the bars show where one ends: "a b" has to
    // arrive as one argument, not two.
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
    // Asking for neither stream is an error of the caller and is raised, while a program that
    // can't be started is reported in the returned text.
    EXPECT_EQ(ErrorNumberOf([&] { CmdOutput::GetCommandOutput(echo, {}, false, false, true); }), 5);
}

TEST(CmdOutputTest, AProgramPastTheTimeLimitIsEnded)
{
    QTemporaryDir dir;
    // exec puts sleep in the place of the shell. Otherwise ending the shell could leave sleep
    // running with the output still open.
    const QString slow = script(dir, "slow.sh", "echo started\nexec sleep 30\n");
    QElapsedTimer timer;
    timer.start();
    const QString out = CmdOutput::GetCommandOutput(slow, {}, true, false, true, 300);
    // Far below the 30 seconds of the script, yet generous enough for a slow machine, as the limit
    // itself is 300 milliseconds.
    EXPECT_LT(timer.elapsed(), 5000);
    // What was written before the limit is kept, and the notice follows it on a line of its own.
    EXPECT_EQ(out, "started\n\r\nStopped after 0.3 seconds.\r\n");
}

TEST(NetworkCommandTest, HostNames)
{
    const struct {
        const char* stored;
        const char* given; // to the command
    } good[] = {
        {"example.com", "example.com"},
        {"a", "a"},
        {"ostrel-1.example.net", "ostrel-1.example.net"},
        {"192.168.0.1", "192.168.0.1"},
        {"xn--bcher-kva.example", "xn--bcher-kva.example"},
        {"example.com.", "example.com."},
        {"b\u00fccher.example", "xn--bcher-kva.example"},
        {"b\u00fccher.example.", "xn--bcher-kva.example."},
        {"\u4f8b\u3048.\u30c6\u30b9\u30c8", "xn--r8jz45g.xn--zckzah"},
        {"::1", "::1"},
        {"2001:db8::8a2e:370:7334", "2001:db8::8a2e:370:7334"},
        {"[2001:db8::1]", "2001:db8::1"},
        {"::ffff:192.168.0.1", "::ffff:192.168.0.1"},
        {"fe80::1%eth0", "fe80::1%eth0"},
    };
    // Names in ASCII come back unchanged, others in their xn-- form. An IPv6 address loses its
    // brackets but keeps its zone, as in "fe80::1%eth0".
    for (const auto& c : good)
        EXPECT_EQ(NetworkCommand::CommandHost(QString::fromUtf8(c.stored)), c.given) << c.stored;
    // A leading hyphen matters most here: ping would take such a text as an option, not as a host.
    // The last two show that characters outside ASCII don't bring a semicolon or a space through
    // the conversion.
    const char* const refused[] = {"",
                                   "-c",
                                   "a..b",
                                   ".example",
                                   ".",
                                   "example.com..",
                                   "ex ample.com",
                                   "a;rm -rf",
                                   "a/b",
                                   "-example.com",
                                   "example-.com",
                                   "a\nb",
                                   "$(id)",
                                   "1::2::3",
                                   "[::1",
                                   "[example.com]",
                                   "::1 -c 9",
                                   "fe80::1%eth0;id",
                                   ":::",
                                   "b\u00fccher;.example",
                                   "\u00e9 x.example"};
    for (const char* bad : refused)
        EXPECT_EQ(NetworkCommand::CommandHost(QString::fromUtf8(bad)), "") << bad;
    // A label may have at most 63 characters in DNS, so 64 is the first length to fail.
    EXPECT_FALSE(NetworkCommand::IsValidHostName(QString(64, 'a')));
    // 261 characters in all, and the first label alone is far over 63.
    EXPECT_FALSE(NetworkCommand::IsValidHostName(QString(200, 'a') + "." + QString(60, 'b')));
}

TEST(NetworkCommandTest, CommandsEndOnTheirOwn)
{
    const NetworkCommand ping = NetworkCommand::Ping("example.com");
    EXPECT_EQ(ping.program, "ping");
    // Without a count ping would run until it is interrupted; "-c 4" ends it after four packets.
    EXPECT_EQ(ping.arguments, QStringList({"-c", "4", "example.com"}));
    const NetworkCommand trace = NetworkCommand::TraceRoute("example.com");
    // Either program will do, so the test passes whichever of the two is chosen. Both must get a
    // hop limit, and the host comes last.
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
    // Blanks around the name are dropped before it is checked; inside it they would make it
    // invalid.
    Preferences::SaveRegString(NetworkCommand::SettingsKey, QString(), "Host", " example.com ");
    EXPECT_EQ(NetworkCommand::HostFromSettings(&problem), "example.com");
    // Success clears the problem text, so a message from an earlier call doesn't linger.
    EXPECT_EQ(problem, "");
    Preferences::SaveRegString(NetworkCommand::SettingsKey, QString(), "Host", "b\u00fccher.example.");
    EXPECT_EQ(NetworkCommand::HostFromSettings(&problem), "xn--bcher-kva.example.");

    // A number and an expandable text are hosts too; other types are not.
    using namespace Registry;
    HKEY key = 0;
    // The key exists by now, because the calls above stored "Host" in it.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, NetworkCommand::SettingsKey, 0, KEY_ALL_ACCESS, &key), 0);
    auto set = [&](DWORD type, const QByteArray& data) {
        ASSERT_EQ(RegSetValueEx(key, "Host", type, reinterpret_cast<const quint8*>(data.constData()),
                                DWORD(data.size())),
                  0);
    };
    set(REG_DWORD, QByteArray("\x2a\0\0\0", 4));
    // The number is stored with its lowest byte first: 2a 00 00 00 is 42, and it is passed on in
    // decimal.
    EXPECT_EQ(NetworkCommand::HostFromSettings(&problem), "42");
    qputenv("SYSVET_TEST_DOMAIN", "example.org");
    set(REG_EXPAND_SZ, TextData("ostrel.%SYSVET_TEST_DOMAIN%"));
    EXPECT_EQ(NetworkCommand::HostFromSettings(&problem), "ostrel.example.org");
    set(REG_EXPAND_SZ, TextData("ostrel.%SYSVET_NO_SUCH_VARIABLE%"));
    // An unknown variable stays in the text as it is, and its percent signs make the name invalid.
    // The message quotes the whole text, so the user can see which variable is at fault.
    EXPECT_EQ(NetworkCommand::HostFromSettings(&problem), "");
    EXPECT_TRUE(problem.contains("is not valid: \"ostrel.%SYSVET_NO_SUCH_VARIABLE%\""))
        << qPrintable(problem);
    set(REG_BINARY, QByteArray("example.com"));
    // Binary data counts as no host at all, even though the bytes would spell a valid name. The
    // message is therefore the one for a missing value.
    EXPECT_EQ(NetworkCommand::HostFromSettings(&problem), "");
    EXPECT_TRUE(problem.startsWith("No host name is set")) << qPrintable(problem);
    RegCloseKey(key);
    qunsetenv("SYSVET_TEST_DOMAIN");
}

} // namespace
