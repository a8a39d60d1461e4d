#include "settings/WinRegistry.h"

#include "core/ArbouError.h"
#include "core/Utility.h"
#include "platform/registry/Registry.h"

#include <algorithm>

namespace
{

constexpr qsizetype kMaxNameLength = 255;
constexpr qsizetype kMaxByteArray = 32767;
constexpr Registry::DWORD kFirstReadSize = 256;

// Runs one public member: every error leaves it with the member's source.
template <typename F> auto asMember(const char* member, F&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const ArbouError& e) {
        throw ArbouError(e.number(), QStringLiteral("WinRegistry::") + QLatin1String(member),
                         e.description());
    }
}

QByteArray dwordData(quint32 n)
{
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = char((n >> (8 * i)) & 0xff);
    return data;
}

} // namespace

WinRegistry::WinRegistry()
{
    // Class_Initialize: the masks the class lets through, in their order.
    m_accessMasks = {0xF003F, 1, 2, 0x20006, 0x20019, 4, 8, 1, 0x10, 0x20, 0x20019};
}

WinRegistry::~WinRegistry()
{
    CloseKey();
}

QString WinRegistry::GetErrorText(qint32 number)
{
    // The program ships no message texts of its own.
    return Utility::SystemErrorMessage(number);
}

void WinRegistry::raiseOwn(qint32 number)
{
    throw ArbouError(number, QString(), GetErrorText(number));
}

void WinRegistry::raiseSystem(qint32 code)
{
    QString description = GetErrorText(code);
    // A settings file that cannot be read or written is named, with the line
    // at fault, so the user can find and mend it.
    if (code == Registry::ERROR_BADDB || code == Registry::ERROR_CANTWRITE)
        description += Registry::LastErrorDetail();
    throw ArbouError(code, QString(), description);
}

void WinRegistry::requireKey() const
{
    if (m_key == 0)
        raiseOwn(ErrNoCurrentKey);
}

bool WinRegistry::IsUnsupportedType(qint32 registryType)
{
    return registryType == 2 || registryType > 4;
}

bool WinRegistry::IsInvalidHive(qint32 hive)
{
    return !(hive >= HKEY_CLASSES_ROOT && hive <= HKEY_DYN_DATA);
}

bool WinRegistry::IsInvalidSubkey(const QString& subkey)
{
    return subkey.startsWith(QLatin1Char('\\')) || subkey.size() > kMaxNameLength;
}

bool WinRegistry::IsInvalidValueName(const QString& ValueName)
{
    return ValueName.size() > kMaxNameLength;
}

bool WinRegistry::IsInvalidAccess(qint32 Access) const
{
    return std::find(m_accessMasks.begin(), m_accessMasks.end(), Access) == m_accessMasks.end();
}

bool WinRegistry::wGetPlatform()
{
    return true;
}

void WinRegistry::checkKeyArguments(qint32 hive, const QString& subkey, qint32 Access) const
{
    if (IsInvalidHive(hive))
        raiseOwn(ErrInvalidHive);
    if (IsInvalidSubkey(subkey))
        raiseOwn(ErrInvalidSubkey);
    if (IsInvalidAccess(Access))
        raiseOwn(ErrInvalidAccess);
}

void WinRegistry::CloseKey() noexcept
{
    if (m_key != 0) {
        Registry::RegCloseKey(m_key);
        m_key = 0;
    }
}

void WinRegistry::OpenKey(qint32 hive, const QString& subkey, qint32 Access)
{
    asMember("OpenKey", [&] {
        checkKeyArguments(hive, subkey, Access);
        CloseKey();
        Registry::HKEY key = 0;
        const qint32 code =
            Registry::RegOpenKeyEx(quint32(hive), subkey, 0, Registry::REGSAM(quint32(Access)), &key);
        if (code == Registry::ERROR_FILE_NOT_FOUND)
            throw ArbouError(code, QString(),
                             QStringLiteral("Key not '") + subkey + QStringLiteral("' not found"));
        if (code != Registry::ERROR_SUCCESS)
            raiseSystem(code);
        m_key = key;
    });
}

qint32 WinRegistry::CreateKey(qint32 hive, const QString& subkey, qint32 Access, bool Volatile)
{
    return asMember("CreateKey", [&] {
        checkKeyArguments(hive, subkey, Access);
        CloseKey();
        Registry::HKEY key = 0;
        Registry::DWORD disposition = 0;
        const qint32 code = Registry::RegCreateKeyEx(quint32(hive), subkey,
                                                     Volatile ? Registry::REG_OPTION_VOLATILE
                                                              : Registry::REG_OPTION_NON_VOLATILE,
                                                     Registry::REGSAM(quint32(Access)), &key, &disposition);
        if (code != Registry::ERROR_SUCCESS)
            raiseSystem(code);
        m_key = key;
        return qint32(disposition);
    });
}

void WinRegistry::DeleteKey(const QString& subkey)
{
    asMember("DeleteKey", [&] {
        requireKey();
        if (IsInvalidSubkey(subkey))
            raiseOwn(ErrInvalidSubkey);
        const qint32 code = Registry::RegDeleteKey(m_key, subkey);
        if (code != Registry::ERROR_SUCCESS && code != Registry::ERROR_FILE_NOT_FOUND)
            raiseSystem(code);
    });
}

qint32 WinRegistry::GetCount(bool subkeys)
{
    return asMember("GetCount", [&] {
        requireKey();
        Registry::DWORD keys = 0, values = 0;
        const qint32 code = Registry::RegQueryInfoKey(m_key, &keys, nullptr, &values, nullptr, nullptr);
        if (code != Registry::ERROR_SUCCESS)
            raiseSystem(code);
        return qint32(subkeys ? keys : values);
    });
}

qint32 WinRegistry::SubkeyCount()
{
    return asMember("SubkeyCount", [&] { return GetCount(true); });
}

qint32 WinRegistry::ValueCount()
{
    return asMember("ValueCount", [&] { return GetCount(false); });
}

QString WinRegistry::GetSubkeyName(qint32 Index)
{
    return asMember("GetSubkeyName", [&] {
        requireKey();
        if (Index < 0)
            raiseOwn(ErrInvalidIndex);
        QString name;
        const qint32 code = Registry::RegEnumKeyEx(m_key, Registry::DWORD(Index), &name);
        if (code != Registry::ERROR_SUCCESS)
            raiseSystem(code);
        return name.left(kMaxNameLength);
    });
}

QString WinRegistry::GetValueName(qint32 Index)
{
    return asMember("GetValueName", [&] {
        requireKey();
        if (Index < 0)
            raiseOwn(ErrInvalidIndex);
        QString name;
        const qint32 code =
            Registry::RegEnumValue(m_key, Registry::DWORD(Index), &name, nullptr, nullptr, nullptr);
        if (code != Registry::ERROR_SUCCESS)
            raiseSystem(code);
        return name;
    });
}

void WinRegistry::DeleteValue(const QString& ValueName)
{
    asMember("DeleteValue", [&] {
        if (IsInvalidValueName(ValueName))
            raiseOwn(ErrInvalidValueName);
        requireKey();
        const qint32 code = Registry::RegDeleteValue(m_key, ValueName);
        if (code != Registry::ERROR_SUCCESS)
            raiseSystem(code);
    });
}

Registry::NamedValue WinRegistry::storedValue(const QString& ValueName, const QVariant& ValueData)
{
    if (IsInvalidValueName(ValueName))
        raiseOwn(ErrInvalidValueName);
    const int kind = ValueData.metaType().id();
    if (ValueName.isEmpty() && kind != QMetaType::QString)
        raiseOwn(ErrUnsupportedData);
    Registry::NamedValue stored{ValueName, 0, QByteArray()};
    switch (kind) {
    case QMetaType::UChar:
        stored.type = Registry::REG_DWORD;
        stored.data = dwordData(ValueData.value<uchar>());
        break;
    case QMetaType::Short:
        stored.type = Registry::REG_DWORD;
        stored.data = dwordData(quint32(qint32(ValueData.value<short>())));
        break;
    case QMetaType::Int:
        stored.type = Registry::REG_DWORD;
        stored.data = dwordData(quint32(ValueData.toInt()));
        break;
    case QMetaType::QString:
        stored.type = Registry::REG_SZ;
        stored.data = Registry::TextData(ValueData.toString());
        break;
    case QMetaType::QByteArray:
        stored.data = ValueData.toByteArray();
        if (stored.data.size() > kMaxByteArray)
            RunTimeError::raise(RunTimeError::Overflow);
        stored.type = Registry::REG_BINARY;
        break;
    default:
        raiseOwn(ErrUnsupportedData);
    }
    return stored;
}

void WinRegistry::SaveValue(const QString& ValueName, const QVariant& ValueData)
{
    asMember("SaveValue", [&] {
        if (IsInvalidValueName(ValueName))
            raiseOwn(ErrInvalidValueName);
        requireKey();
        const Registry::NamedValue stored = storedValue(ValueName, ValueData);
        const qint32 code = Registry::RegSetValueEx(m_key, ValueName, stored.type,
                                                    reinterpret_cast<const quint8*>(stored.data.constData()),
                                                    Registry::DWORD(stored.data.size()));
        if (code != Registry::ERROR_SUCCESS)
            raiseSystem(code);
    });
}

void WinRegistry::ReplaceValues(const QList<std::pair<QString, QVariant>>& values)
{
    asMember("ReplaceValues", [&] {
        requireKey();
        std::vector<Registry::NamedValue> stored;
        stored.reserve(size_t(values.size()));
        for (const auto& [name, data] : values)
            stored.push_back(storedValue(name, data));
        const qint32 code = Registry::RegReplaceValues(m_key, stored);
        if (code != Registry::ERROR_SUCCESS)
            raiseSystem(code);
    });
}

QVariant WinRegistry::QueryValue(const QString& ValueName)
{
    return asMember("QueryValue", [&]() -> QVariant {
        if (IsInvalidValueName(ValueName))
            raiseOwn(ErrInvalidValueName);
        requireKey();
        Registry::DWORD type = 0;
        Registry::DWORD size = kFirstReadSize;
        QByteArray buffer(qsizetype(size), '\0');
        qint32 code = Registry::RegQueryValueEx(m_key, ValueName, &type,
                                                reinterpret_cast<quint8*>(buffer.data()), &size);
        if (code == Registry::ERROR_FILE_NOT_FOUND)
            return QVariant();
        if (code == Registry::ERROR_MORE_DATA) {
            buffer = QByteArray(qsizetype(size), '\0');
            code = Registry::RegQueryValueEx(m_key, ValueName, &type,
                                             reinterpret_cast<quint8*>(buffer.data()), &size);
        }
        if (code != Registry::ERROR_SUCCESS)
            raiseSystem(code);
        buffer.truncate(qsizetype(size));
        if (IsUnsupportedType(qint32(type)))
            raiseOwn(ErrUnsupportedType);
        switch (type) {
        case Registry::REG_SZ:
            return Registry::DataText(buffer);
        case Registry::REG_BINARY:
            return buffer;
        case Registry::REG_DWORD: {
            quint32 n = 0;
            for (qsizetype i = 0; i < std::min<qsizetype>(4, buffer.size()); ++i)
                n |= quint32(quint8(buffer.at(i))) << (8 * i);
            return qint32(n);
        }
        default:
            return QVariant(); // type 0: no data
        }
    });
}
