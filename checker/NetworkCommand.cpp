/*
 * Turns the host stored in the registry into ping and trace-route command lines. HostFromSettings
 * reads the value through storedHost, cuts and trims it, and passes it to CommandHost, which
 * returns either a form fit for a command or empty text. Ping and TraceRoute put the host in as
 * the last argument without checking it, so callers must hand them text that CommandHost has
 * returned.
 */
#include "checker/NetworkCommand.h"

#include "platform/registry/Registry.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

const QString NetworkCommand::SettingsKey = QStringLiteral("Software\\Pellmoor\\Sysvet");
const QString NetworkCommand::HostValue = QStringLiteral("Host");

namespace
{
constexpr int kMaxHops = 20;
constexpr int kWaitSeconds = 2;
} // namespace

QString NetworkCommand::CommandHost(const QString& host)
{
    // Bounds the work of the expressions and the ASCII conversion below. The real limit of 253 is
    // tested later, because the conversion changes a name's length.
    if (host.isEmpty() || host.size() > 1024)
        return QString();
    // An address: IPv6 in brackets as a URL writes it, or bare.
    QString address = host;
    const bool bracketed = address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']'));
    if (bracketed)
        address = address.mid(1, address.size() - 2);
    static const QRegularExpression ipv6(
        QStringLiteral("^([0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*)(%[A-Za-z0-9_.-]+)?$"));
    if (const QRegularExpressionMatch match = ipv6.match(address); match.hasMatch()) {
        // The expression limits only the characters; QUrl decides whether they form an address.
        // The zone is left out of that test but kept in the result: "[fe80::1%eth0]" gives
        // "fe80::1%eth0".
        QUrl url;
        url.setHost(QLatin1Char('[') + match.captured(1) + QLatin1Char(']'), QUrl::StrictMode);
        return url.isValid() && !url.host().isEmpty() ? address : QString();
    }
    if (bracketed)
        return QString();

    // A name, with one trailing dot for a fully qualified one.
    QString name = host;
    // One dot is taken off, no more: "a.." leaves "a.", whose empty last label is refused below.
    const bool absolute = name.endsWith(QLatin1Char('.'));
    if (absolute)
        name.chop(1);
    if (name.isEmpty())
        return QString();
    bool ascii = true;
    for (QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    if (!ascii) {
        name = QString::fromLatin1(QUrl::toAce(name));
        if (name.isEmpty())
            return QString();
    }
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (name.size() > 253)
        return QString();
    const QStringList labels = name.split(QLatin1Char('.'));
    // A label starts with a letter or digit, so a host such as "-f" is refused and cannot reach
    // the program as an option.
    for (const QString& part : labels) {
        if (!label.match(part).hasMatch())
            return QString();
    }
    return absolute ? name + QLatin1Char('.') : name;
}

namespace
{

// %NAME% replaced by the environment variable NAME where it is set; other
// text, and references to variables that are not set, kept as they are.
QString expandEnvironment(const QString& text)
{
    // A reference uses up both its percent signs even when the variable is not set: in "%A%B%" the
    // match is "%A%", and "B%" is plain text.
    static const QRegularExpression reference(QStringLiteral("%([^%]+)%"));
    QString out;
    qsizetype from = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        const QByteArray name = match.captured(1).toLocal8Bit();
        out += qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData())
                                                           : match.captured(0);
        from = match.capturedEnd();
    }
    return out + text.mid(from);
}

// The host value as text: "" when it is missing or of another type.
QString storedHost(const QString& key, const QString& valueName)
{
    using namespace Registry;
    HKEY handle = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return QString();
    DWORD type = 0;
    DWORD size = 0;
    QByteArray data;
    // The first call, without a buffer, asks for the size alone. A value above 64 KiB is not read,
    // and data then stays empty.
    LONG rc = RegQueryValueEx(handle, valueName, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && size <= 64 * 1024) {
        data = QByteArray(qsizetype(size), '\0');
        rc = RegQueryValueEx(handle, valueName, &type, reinterpret_cast<quint8*>(data.data()), &size);
        data.truncate(qsizetype(size));
    }
    RegCloseKey(handle);
    if (rc != ERROR_SUCCESS)
        return QString();
    switch (type) {
    case REG_SZ:
        return DataText(data);
    case REG_EXPAND_SZ:
        return expandEnvironment(DataText(data));
    case REG_DWORD:
        // The four bytes are read in a fixed order whatever the machine: 39 05 00 00 gives "1337".
        if (data.size() == 4)
            return QString::number(qFromLittleEndian<quint32>(data.constData()));
        return QString();
    default:
        return QString();
    }
}

} // namespace

QString NetworkCommand::HostFromSettings(QString* problem)
{
    // Text ends at its first NUL, as the system's string reads do.
    QString stored = storedHost(SettingsKey, HostValue);
    // Cut before trimming, so that blanks in front of the NUL go as well.
    if (const qsizetype nul = stored.indexOf(QChar(0)); nul >= 0)
        stored.truncate(nul);
    const QString host = stored.trimmed();
    const QString where = QStringLiteral("HKEY_CURRENT_USER\\") + SettingsKey + QStringLiteral(", value \"") +
                          HostValue + QStringLiteral("\"");
    if (host.isEmpty()) {
        *problem = QStringLiteral("No host name is set in ") + where + QStringLiteral(".");
        return QString();
    }
    const QString commandHost = CommandHost(host);
    if (commandHost.isEmpty()) {
        *problem = QStringLiteral("The host name in ") + where + QStringLiteral(" is not valid: \"") + host +
                   QStringLiteral("\".");
        return QString();
    }
    problem->clear();
    return commandHost;
}

NetworkCommand NetworkCommand::Ping(const QString& host)
{
    return NetworkCommand{QStringLiteral("ping"), {QStringLiteral("-c"), QStringLiteral("4"), host}};
}

NetworkCommand NetworkCommand::TraceRoute(const QString& host)
{
    // tracepath has no options for the wait or the number of probes, so it gets the hop limit
    // alone. With neither program found, the traceroute command is returned all the same.
    if (QStandardPaths::findExecutable(QStringLiteral("traceroute")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("tracepath")).isEmpty())
        return NetworkCommand{QStringLiteral("tracepath"),
                              {QStringLiteral("-m"), QString::number(kMaxHops), host}};
    // One probe per hop and a two-second wait hold a trace that gets no answers to about 20 * 2 =
    // 40 seconds.
    return NetworkCommand{QStringLiteral("traceroute"),
                          {QStringLiteral("-m"), QString::number(kMaxHops), QStringLiteral("-w"),
                           QString::number(kWaitSeconds), QStringLiteral("-q"), QStringLiteral("1"), host}};
}
