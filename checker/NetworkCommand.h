#pragma once

#include <QString>
#include <QStringList>

// The two network diagnostics of the checker's File menu: ping and trace
// route to the hosting service's server. The host is a setting: the text
// value "Host" of HKEY_CURRENT_USER\Software\Pellmoor\Sysvet.
class NetworkCommand
{
  public:
    static const QString SettingsKey;
    static const QString HostValue;

    QString program;
    QStringList arguments;

    // A host name: dot-separated labels of letters, digits and hyphens, each
    // 1 to 63 characters that neither start nor end with a hyphen, at most 253
    // characters in all. Anything else (blanks, options, shell characters) is
    // refused before a command is built.
    static bool IsValidHostName(const QString& host);

    // The host from the settings, or empty with *problem set to a line for
    // the report when it is missing or not a valid host name.
    static QString HostFromSettings(QString* problem);

    // Four echo requests.
    static NetworkCommand Ping(const QString& host);
    // traceroute with limits on hops and waiting, or tracepath when that is
    // what is installed.
    static NetworkCommand TraceRoute(const QString& host);
};
