#include "checker/NetworkCommand.h"

#include "core/ArbouError.h"
#include "settings/WinRegistry.h"

#include <QRegularExpression>
#include <QStandardPaths>

const QString NetworkCommand::SettingsKey = QStringLiteral("Software\\Pellmoor\\Sysvet");
const QString NetworkCommand::HostValue = QStringLiteral("Host");

namespace
{
constexpr int kMaxHops = 20;
constexpr int kWaitSeconds = 2;
} // namespace

bool NetworkCommand::IsValidHostName(const QString& host)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.isEmpty() || host.size() > 253)
        return false;
    const QStringList labels = host.split(QLatin1Char('.'));
    for (const QString& part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    return true;
}

QString NetworkCommand::HostFromSettings(QString* problem)
{
    QString host;
    try {
        WinRegistry registry;
        registry.OpenKey(WinRegistry::HKEY_CURRENT_USER, SettingsKey, WinRegistry::KEY_READ);
        const QVariant value = registry.QueryValue(HostValue);
        host = value.metaType().id() == QMetaType::QString ? value.toString().trimmed() : QString();
    } catch (const ArbouError&) {
        host.clear();
    }
    const QString where = QStringLiteral("HKEY_CURRENT_USER\\") + SettingsKey + QStringLiteral(", value \"") +
                          HostValue + QStringLiteral("\"");
    if (host.isEmpty()) {
        *problem = QStringLiteral("No host name is set in ") + where + QStringLiteral(".");
        return QString();
    }
    if (!IsValidHostName(host)) {
        *problem = QStringLiteral("The host name in ") + where + QStringLiteral(" is not valid: \"") + host +
                   QStringLiteral("\".");
        return QString();
    }
    problem->clear();
    return host;
}

NetworkCommand NetworkCommand::Ping(const QString& host)
{
    return NetworkCommand{QStringLiteral("ping"), {QStringLiteral("-c"), QStringLiteral("4"), host}};
}

NetworkCommand NetworkCommand::TraceRoute(const QString& host)
{
    if (QStandardPaths::findExecutable(QStringLiteral("traceroute")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("tracepath")).isEmpty())
        return NetworkCommand{QStringLiteral("tracepath"),
                              {QStringLiteral("-m"), QString::number(kMaxHops), host}};
    return NetworkCommand{QStringLiteral("traceroute"),
                          {QStringLiteral("-m"), QString::number(kMaxHops), QStringLiteral("-w"),
                           QString::number(kWaitSeconds), QStringLiteral("-q"), QStringLiteral("1"), host}};
}
