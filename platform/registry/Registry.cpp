#include "platform/registry/Registry.h"

#include "platform/registry/RegistryHiveFile.h"

#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace Registry
{

namespace
{

enum class Hive { User, Machine, Empty };

// What a handle stands for: a key named by its path from the root of a hive.
// Handles name keys by path rather than by node because the tree is read
// afresh whenever another program changed the file.
struct OpenKey {
    Hive hive = Hive::Empty;
    QStringList path;
    REGSAM access = 0;
    bool deleted = false;
};

constexpr REGSAM kWriteBits = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0x10000 /*DELETE*/ |
                              0x40000 /*WRITE_DAC*/ | 0x80000 /*WRITE_OWNER*/ | 0x10000000 /*GENERIC_ALL*/ |
                              0x40000000 /*GENERIC_WRITE*/;
constexpr qsizetype kMaxKeyNameLength = 255;

struct State {
    std::mutex mutex;
    std::map<QString, std::unique_ptr<RegistryHiveFile>> files;
    RegistryHiveFile emptyHive{QString()};
    std::map<HKEY, OpenKey> handles;
    HKEY nextHandle = 0x100;
};

State& state()
{
    static State s;
    return s;
}

// What the last hive failure in this thread was, for LastErrorDetail().
thread_local QString t_lastDetail;

LONG noted(const RegistryHiveFile& file, LONG code)
{
    if (code != ERROR_SUCCESS)
        t_lastDetail = file.fault();
    return code;
}

RegistryHiveFile& hiveFile(State& s, Hive hive)
{
    if (hive == Hive::Empty)
        return s.emptyHive;
    const QString name = RegistryFolder() + (hive == Hive::User ? QStringLiteral("/registry-hkcu.txt")
                                                                : QStringLiteral("/registry-hklm.txt"));
    auto& file = s.files[name];
    if (!file)
        file = std::make_unique<RegistryHiveFile>(name);
    return *file;
}

// Makes a change to a hive's file (RegistryHiveFile::update).
LONG change(State& s, Hive hive, const std::function<LONG(RegistryKeyNode& root, bool& changed)>& apply)
{
    RegistryHiveFile& file = hiveFile(s, hive);
    return noted(file, file.update(apply));
}

LONG resolve(State& s, HKEY hKey, OpenKey* key)
{
    switch (hKey) {
    case HKEY_CURRENT_USER:
        *key = OpenKey{Hive::User, {}, KEY_ALL_ACCESS, false};
        return ERROR_SUCCESS;
    case HKEY_LOCAL_MACHINE:
        *key = OpenKey{Hive::Machine, {}, KEY_READ, false};
        return ERROR_SUCCESS;
    case HKEY_CLASSES_ROOT:
    case HKEY_USERS:
    case HKEY_PERFORMANCE_DATA:
    case HKEY_CURRENT_CONFIG:
    case HKEY_DYN_DATA:
        *key = OpenKey{Hive::Empty, {}, KEY_READ, false};
        return ERROR_SUCCESS;
    default:
        break;
    }
    auto it = s.handles.find(hKey);
    if (it == s.handles.end())
        return ERROR_INVALID_HANDLE;
    *key = it->second;
    return ERROR_SUCCESS;
}

// The names of a relative key path; a single trailing "\" is allowed.
LONG splitPath(const QString& subKey, QStringList* parts)
{
    parts->clear();
    if (subKey.isEmpty())
        return ERROR_SUCCESS;
    QString path = subKey;
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    *parts = path.split(QLatin1Char('\\'));
    for (const QString& part : *parts) {
        if (part.isEmpty())
            return ERROR_BAD_PATHNAME;
        if (part.size() > kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
}

// The node a handle stands for in the hive as it is now.
LONG currentNode(State& s, const OpenKey& key, RegistryKeyNode** node)
{
    if (key.deleted)
        return ERROR_KEY_DELETED;
    RegistryHiveFile& file = hiveFile(s, key.hive);
    if (const LONG code = noted(file, file.refresh()))
        return code;
    *node = file.root().find(key.path);
    return *node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// The node of an open handle that the caller may read with `access`.
LONG readableNode(State& s, HKEY hKey, DWORD access, RegistryKeyNode** node)
{
    OpenKey key;
    if (LONG code = resolve(s, hKey, &key))
        return code;
    if (!(key.access & access))
        return ERROR_ACCESS_DENIED;
    return currentNode(s, key, node);
}

// The open key of a handle whose values the caller may change: the user's
// hive, opened with KEY_SET_VALUE, and not deleted since.
LONG valueWritableKey(State& s, HKEY hKey, OpenKey* key)
{
    if (LONG code = resolve(s, hKey, key))
        return code;
    if (key->deleted)
        return ERROR_KEY_DELETED;
    if (key->hive != Hive::User || !(key->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// The open key a subkey path starts from, the path's parts and the open
// key's node as the hive is now.
LONG parentOf(State& s, HKEY hKey, const QString& subKey, OpenKey* parent, QStringList* parts,
              RegistryKeyNode** parentNode)
{
    if (LONG code = resolve(s, hKey, parent))
        return code;
    if (LONG code = splitPath(subKey, parts))
        return code;
    return currentNode(s, *parent, parentNode);
}

bool startsWith(const QStringList& path, const QStringList& prefix)
{
    if (path.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (path.at(i).compare(prefix.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

HKEY newHandle(State& s, OpenKey key)
{
    while (s.handles.count(s.nextHandle) || s.nextHandle >= HKEY_CLASSES_ROOT || s.nextHandle == 0)
        s.nextHandle = s.nextHandle >= HKEY_CLASSES_ROOT ? 0x100 : s.nextHandle + 4;
    const HKEY handle = s.nextHandle;
    s.nextHandle += 4;
    s.handles.emplace(handle, std::move(key));
    return handle;
}

// The names of a path as the tree spells them.
QStringList storedNames(RegistryKeyNode& root, const QStringList& path)
{
    QStringList names;
    RegistryKeyNode* node = &root;
    for (const QString& part : path) {
        node = node ? node->findSubkey(part) : nullptr;
        names << (node ? node->name() : part);
    }
    return names;
}

LONG copyData(const RegistryValue& value, DWORD* type, quint8* data, DWORD* cbData)
{
    if (data && !cbData)
        return ERROR_INVALID_PARAMETER;
    if (type)
        *type = value.type;
    const DWORD size = DWORD(value.data.size());
    if (!cbData)
        return ERROR_SUCCESS;
    if (data && *cbData < size) {
        *cbData = size;
        return ERROR_MORE_DATA;
    }
    if (data && size)
        std::memcpy(data, value.data.constData(), size);
    *cbData = size;
    return ERROR_SUCCESS;
}

} // namespace

QString RegistryFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("ARBOU_REGISTRY_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/arbou");
}

QString LastErrorDetail()
{
    return t_lastDetail;
}

QString DamagedHive()
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    for (const Hive hive : {Hive::User, Hive::Machine}) {
        RegistryHiveFile& file = hiveFile(s, hive);
        if (file.refresh() != ERROR_SUCCESS)
            return file.fault();
    }
    return QString();
}

LONG RegOpenKeyEx(HKEY hKey, const QString& subKey, DWORD /*options*/, REGSAM samDesired, HKEY* result)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    OpenKey parent;
    QStringList parts;
    RegistryKeyNode* parentNode = nullptr;
    if (LONG code = parentOf(s, hKey, subKey, &parent, &parts, &parentNode))
        return code;
    if (parent.hive != Hive::User && (samDesired & kWriteBits))
        return ERROR_ACCESS_DENIED;
    RegistryKeyNode* node = parentNode->find(parts);
    if (!node)
        return ERROR_FILE_NOT_FOUND;
    OpenKey key{parent.hive, parent.path + storedNames(*parentNode, parts), samDesired, false};
    *result = newHandle(s, std::move(key));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY hKey, const QString& subKey, DWORD /*options*/, REGSAM samDesired, HKEY* result,
                    DWORD* disposition)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    OpenKey parent;
    QStringList parts;
    RegistryKeyNode* parentNode = nullptr;
    if (LONG code = parentOf(s, hKey, subKey, &parent, &parts, &parentNode))
        return code;
    const bool writable = parent.hive == Hive::User;
    if (!writable && (samDesired & kWriteBits))
        return ERROR_ACCESS_DENIED;

    bool created = false;
    if (!parentNode->find(parts)) {
        if (!writable || !(parent.access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        const LONG code = change(s, parent.hive, [&](RegistryKeyNode& root, bool& changed) -> LONG {
            RegistryKeyNode* node = root.find(parent.path);
            if (!node)
                return ERROR_KEY_DELETED;
            for (const QString& part : parts) {
                bool made = false;
                node = node->addSubkey(part, &made);
                changed = changed || made;
            }
            created = changed;
            return ERROR_SUCCESS;
        });
        if (code)
            return code;
    }
    RegistryKeyNode* root = &hiveFile(s, parent.hive).root();
    OpenKey key{parent.hive, storedNames(*root, parent.path + parts), samDesired, false};
    *result = newHandle(s, std::move(key));
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegDeleteKey(HKEY hKey, const QString& subKey)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    OpenKey parent;
    QStringList parts;
    if (LONG code = resolve(s, hKey, &parent))
        return code;
    if (LONG code = splitPath(subKey, &parts))
        return code;
    if (parent.deleted)
        return ERROR_KEY_DELETED;
    const QStringList target = parent.path + parts;
    if (target.isEmpty() || parent.hive != Hive::User)
        return ERROR_ACCESS_DENIED;
    const LONG code = change(s, parent.hive, [&](RegistryKeyNode& root, bool& changed) -> LONG {
        if (!root.find(parent.path))
            return ERROR_KEY_DELETED;
        RegistryKeyNode* above = root.find(target.mid(0, target.size() - 1));
        RegistryKeyNode* node = above ? above->findSubkey(target.last()) : nullptr;
        if (!node)
            return ERROR_FILE_NOT_FOUND;
        if (!node->subkeys().empty())
            return ERROR_ACCESS_DENIED;
        above->removeSubkey(target.last());
        changed = true;
        return ERROR_SUCCESS;
    });
    if (code)
        return code;
    for (auto& [handle, key] : s.handles) {
        if (key.hive == parent.hive && startsWith(key.path, target))
            key.deleted = true;
    }
    return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY hKey, const QString& valueName)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    OpenKey key;
    if (LONG code = valueWritableKey(s, hKey, &key))
        return code;
    return change(s, key.hive, [&](RegistryKeyNode& root, bool& changed) -> LONG {
        RegistryKeyNode* node = root.find(key.path);
        if (!node)
            return ERROR_KEY_DELETED;
        if (!node->removeValue(valueName))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueEx(HKEY hKey, const QString& valueName, DWORD* type, quint8* data, DWORD* cbData)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    RegistryKeyNode* node = nullptr;
    if (LONG code = readableNode(s, hKey, KEY_QUERY_VALUE, &node))
        return code;
    const RegistryValue* value = node->findValue(valueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    return copyData(*value, type, data, cbData);
}

LONG RegSetValueEx(HKEY hKey, const QString& valueName, DWORD type, const quint8* data, DWORD cbData)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    OpenKey key;
    if (LONG code = valueWritableKey(s, hKey, &key))
        return code;
    if (!data && cbData)
        return ERROR_INVALID_PARAMETER;
    const QByteArray bytes(reinterpret_cast<const char*>(data), data ? qsizetype(cbData) : 0);
    return change(s, key.hive, [&](RegistryKeyNode& root, bool& changed) -> LONG {
        RegistryKeyNode* node = root.find(key.path);
        if (!node)
            return ERROR_KEY_DELETED;
        // Writing what is already there leaves the file alone.
        const RegistryValue* old = node->findValue(valueName);
        if (old && old->type == type && old->data == bytes)
            return ERROR_SUCCESS;
        node->setValue(valueName, type, bytes);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegReplaceValues(HKEY hKey, const std::vector<NamedValue>& values)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    OpenKey key;
    if (LONG code = valueWritableKey(s, hKey, &key))
        return code;
    std::vector<RegistryValue> stored;
    stored.reserve(values.size());
    QSet<QString> folded;
    folded.reserve(qsizetype(values.size()));
    for (const NamedValue& value : values) {
        stored.push_back(RegistryValue{value.name, value.type, value.data});
        folded.insert(value.name.toCaseFolded());
    }
    if (folded.size() != qsizetype(values.size()))
        return ERROR_INVALID_PARAMETER;
    return change(s, key.hive, [&](RegistryKeyNode& root, bool& changed) -> LONG {
        RegistryKeyNode* node = root.find(key.path);
        if (!node)
            return ERROR_KEY_DELETED;
        changed = node->replaceValues(stored);
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD index, QString* name)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    RegistryKeyNode* node = nullptr;
    if (LONG code = readableNode(s, hKey, KEY_ENUMERATE_SUB_KEYS, &node))
        return code;
    if (index >= node->subkeys().size())
        return ERROR_NO_MORE_ITEMS;
    if (name)
        *name = node->subkeys().at(index)->name();
    return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY hKey, DWORD index, QString* name, DWORD* type, quint8* data, DWORD* cbData)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    RegistryKeyNode* node = nullptr;
    if (LONG code = readableNode(s, hKey, KEY_QUERY_VALUE, &node))
        return code;
    if (index >= node->values().size())
        return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = node->values().at(index);
    if (name)
        *name = value.name;
    return copyData(value, type, data, cbData);
}

LONG RegQueryInfoKey(HKEY hKey, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                     DWORD* maxValueLen)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    RegistryKeyNode* node = nullptr;
    if (LONG code = readableNode(s, hKey, KEY_QUERY_VALUE, &node))
        return code;
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const auto& subkey : node->subkeys())
        longestKey = std::max(longestKey, DWORD(subkey->name().size()));
    for (const RegistryValue& value : node->values()) {
        longestName = std::max(longestName, DWORD(value.name.size()));
        longestData = std::max(longestData, DWORD(value.data.size()));
    }
    if (subKeys)
        *subKeys = DWORD(node->subkeys().size());
    if (maxSubKeyLen)
        *maxSubKeyLen = longestKey;
    if (values)
        *values = DWORD(node->values().size());
    if (maxValueNameLen)
        *maxValueNameLen = longestName;
    if (maxValueLen)
        *maxValueLen = longestData;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey)
{
    if (hKey >= HKEY_CLASSES_ROOT && hKey <= HKEY_DYN_DATA)
        return ERROR_SUCCESS;
    State& s = state();
    std::lock_guard guard(s.mutex);
    return s.handles.erase(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG TestWriteMachineValue(const QString& keyPath, const QString& valueName, DWORD type,
                           const QByteArray& data)
{
    State& s = state();
    std::lock_guard guard(s.mutex);
    QStringList parts;
    if (LONG code = splitPath(keyPath, &parts))
        return code;
    return change(s, Hive::Machine, [&](RegistryKeyNode& root, bool& changed) -> LONG {
        RegistryKeyNode* node = &root;
        for (const QString& part : parts)
            node = node->addSubkey(part);
        node->setValue(valueName, type, data);
        changed = true;
        return ERROR_SUCCESS;
    });
}

QByteArray TextData(const QString& text)
{
    QByteArray data;
    data.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        data.append(char(c.unicode() & 0xff));
        data.append(char(c.unicode() >> 8));
    }
    data.append(2, '\0');
    return data;
}

QString DataText(const QByteArray& data)
{
    qsizetype units = data.size() / 2;
    if (units > 0 && data.at(2 * units - 2) == '\0' && data.at(2 * units - 1) == '\0')
        --units;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(char16_t(quint8(data.at(2 * i)) | (quint8(data.at(2 * i + 1)) << 8)));
    return text;
}

} // namespace Registry
