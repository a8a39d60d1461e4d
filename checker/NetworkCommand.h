#pragma once

#include <QString>
#include <QStringList>

// The two network diagnostics of the checker's File menu: ping and trace
// route to the hosting service's server. The host is a setting: the value
// "Host" of HKEY_CURRENT_USER\Software\Pellmoor\Sysvet. Commands are started
// with their arguments as a list, never through a shell.
class NetworkCommand
{
  public:
    static const QString SettingsKey;
    static const QString HostValue;

    QString program;
    QStringList arguments;

    // The form of a host that the commands are given, or empty text when the
    // host is not valid. Valid are: an IPv4 or IPv6 address (an IPv6 one
    // with or without brackets, which are dropped); a host name of
    // dot-separated labels, each 1 to 63 letters, digits and hyphens that
    // neither start nor end with a hyphen, at most 253 characters, with or
    // without one trailing dot; and an international name, given in its
    // ASCII form ("xn--" labels). Anything else (blanks, options, shell
    // characters) is refused before a command is built.
    static QString CommandHost(const QString& host);
    static bool IsValidHostName(const QString& host) { return !CommandHost(host).isEmpty(); }

    // The host from the settings in its CommandHost form, or empty with
    // *problem set to a line for the report when it is missing or not a
    // valid host. The value may be text, expandable text (%NAME% replaced by
    // the environment variable) or a number (its decimal text).
    static QString HostFromSettings(QString* problem);

    // Four echo requests.
    static NetworkCommand Ping(const QString& host);
    // traceroute with limits on hops and waiting, or tracepath when that is
    // what is installed.
    static NetworkCommand TraceRoute(const QString& host);
};
