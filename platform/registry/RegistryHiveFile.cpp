// Hive file layout (UTF-8 text, LF line ends; CR LF is read as well):
//
//   ArbouRegistry 1                       first line that is not blank or a comment
//   ; text                                comment, ignored
//   [Software\Pellmoor\Arbo Utility]      a key: its path from the root, names joined by "\"
//   @=sz:"text"                           the key's default value
//   "File 1"=sz:"C:\\Data\\a.pjc"         a value: quoted name, "=", typed data
//
// Every key is written on its own line, parents before children, so keys
// without values survive; "[]" is the root key itself. Within a key name "%"
// followed by four hexadecimal digits stands for one character (used for "%",
// control characters and lone surrogates; "\" never occurs in a name).
//
// Quoted texts (value names and text data) escape \\ \" \n \r \t \0 and any
// other character as \xHHHH (four hexadecimal digits).
//
// Typed data:
//   sz:"text"           type 1, stored as UTF-16LE with one terminating NUL
//   expand_sz:"text"    type 2, the same
//   dword:0000002a      type 4, four bytes little-endian
//   hex:01,ff           type 3 (binary), the bytes
//   hex(t):01,ff        type t (hexadecimal) with the bytes exactly as stored;
//                       used for every other type and for data that the short
//                       forms above cannot give back byte for byte
//
// Anything else is damage: the whole file is refused (1009) and never
// overwritten.

#include "platform/registry/RegistryHiveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>

namespace
{

constexpr char kHeader[] = "ArbouRegistry 1";
constexpr qint32 kSuccess = 0;
constexpr qint32 kBadDatabase = 1009;
constexpr qint32 kCannotWrite = 1013;
constexpr int kLockWaitMs = 10000;

constexpr quint32 kTypeSz = 1;
constexpr quint32 kTypeExpandSz = 2;
constexpr quint32 kTypeBinary = 3;
constexpr quint32 kTypeDword = 4;

QString hex4(char16_t unit)
{
    return QStringLiteral("%1").arg(unsigned(unit), 4, 16, QLatin1Char('0'));
}

// ---- writing ----

QString escapeKeyName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'%' || u < 0x20 || u == 0x7f || c.isSurrogate())
            out += QLatin1Char('%') + hex4(u);
        else
            out += c;
    }
    return out;
}

QString quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += QStringLiteral("\\\\");
            continue;
        case u'"':
            out += QStringLiteral("\\\"");
            continue;
        case u'\n':
            out += QStringLiteral("\\n");
            continue;
        case u'\r':
            out += QStringLiteral("\\r");
            continue;
        case u'\t':
            out += QStringLiteral("\\t");
            continue;
        case 0:
            out += QStringLiteral("\\0");
            continue;
        default:
            break;
        }
        // A surrogate is written as it is only as part of a proper pair;
        // UTF-8 cannot carry a lone one.
        const bool pairedHigh = c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate();
        if (pairedHigh) {
            out += c;
            out += text.at(++i);
        } else if (u < 0x20 || u == 0x7f || c.isSurrogate()) {
            out += QStringLiteral("\\x") + hex4(u);
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString hexBytes(const QByteArray& data)
{
    QString out;
    out.reserve(data.size() * 3);
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        out += QStringLiteral("%1").arg(unsigned(quint8(data.at(i))), 2, 16, QLatin1Char('0'));
    }
    return out;
}

// The text of UTF-16LE data with exactly one terminating NUL and no other
// NUL, or false when the data has any other shape.
bool canonicalText(const QByteArray& data, QString* text)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const qsizetype units = data.size() / 2 - 1;
    QString out(units, Qt::Uninitialized);
    for (qsizetype i = 0; i <= units; ++i) {
        const char16_t u = char16_t(quint8(data.at(2 * i)) | (quint8(data.at(2 * i + 1)) << 8));
        if (i == units)
            return u == 0 && (*text = out, true);
        if (u == 0)
            return false;
        out[i] = QChar(u);
    }
    return false;
}

QString dataText(const RegistryValue& value)
{
    QString text;
    if ((value.type == kTypeSz || value.type == kTypeExpandSz) && canonicalText(value.data, &text))
        return (value.type == kTypeSz ? QStringLiteral("sz:") : QStringLiteral("expand_sz:")) + quote(text);
    if (value.type == kTypeDword && value.data.size() == 4) {
        const quint32 n = quint32(quint8(value.data.at(0))) | quint32(quint8(value.data.at(1))) << 8 |
                          quint32(quint8(value.data.at(2))) << 16 | quint32(quint8(value.data.at(3))) << 24;
        return QStringLiteral("dword:%1").arg(n, 8, 16, QLatin1Char('0'));
    }
    if (value.type == kTypeBinary)
        return QStringLiteral("hex:") + hexBytes(value.data);
    return QStringLiteral("hex(%1):").arg(value.type, 0, 16) + hexBytes(value.data);
}

void writeKey(const RegistryKeyNode& key, const QString& path, QString& out)
{
    if (!path.isEmpty() || !key.values().empty()) {
        out += QLatin1Char('[') + path + QStringLiteral("]\n");
        for (const RegistryValue& value : key.values()) {
            out += value.name.isEmpty() ? QStringLiteral("@") : quote(value.name);
            out += QLatin1Char('=') + dataText(value) + QLatin1Char('\n');
        }
    }
    for (const auto& subkey : key.subkeys()) {
        const QString name = escapeKeyName(subkey->name());
        writeKey(*subkey, path.isEmpty() ? name : path + QLatin1Char('\\') + name, out);
    }
}

// ---- reading ----

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool readHex4(const QString& s, qsizetype at, char16_t* unit)
{
    if (at + 4 > s.size())
        return false;
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hexDigit(s.at(at + i));
        if (d < 0)
            return false;
        v = v * 16 + unsigned(d);
    }
    *unit = char16_t(v);
    return true;
}

bool unescapeKeyName(const QString& s, QString* name)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) != QLatin1Char('%')) {
            out += s.at(i);
            continue;
        }
        char16_t u;
        if (!readHex4(s, i + 1, &u))
            return false;
        out += QChar(u);
        i += 4;
    }
    *name = out;
    return true;
}

// Reads a quoted text starting at `at` (the opening quote); `at` ends after
// the closing quote.
bool readQuoted(const QString& s, qsizetype& at, QString* text)
{
    if (at >= s.size() || s.at(at) != QLatin1Char('"'))
        return false;
    QString out;
    for (qsizetype i = at + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"')) {
            at = i + 1;
            *text = out;
            return true;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i >= s.size())
            return false;
        switch (s.at(i).unicode()) {
        case u'\\':
            out += QLatin1Char('\\');
            break;
        case u'"':
            out += QLatin1Char('"');
            break;
        case u'n':
            out += QLatin1Char('\n');
            break;
        case u'r':
            out += QLatin1Char('\r');
            break;
        case u't':
            out += QLatin1Char('\t');
            break;
        case u'0':
            out += QChar(u'\0');
            break;
        case u'x': {
            char16_t u;
            if (!readHex4(s, i + 1, &u))
                return false;
            out += QChar(u);
            i += 4;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

bool readHexBytes(const QString& s, QByteArray* data)
{
    data->clear();
    if (s.isEmpty())
        return true;
    const QStringList parts = s.split(QLatin1Char(','));
    data->reserve(parts.size());
    for (const QString& part : parts) {
        if (part.size() != 2 || hexDigit(part.at(0)) < 0 || hexDigit(part.at(1)) < 0)
            return false;
        data->append(char(hexDigit(part.at(0)) * 16 + hexDigit(part.at(1))));
    }
    return true;
}

QByteArray utf16Data(const QString& text)
{
    QByteArray data;
    data.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        data.append(char(c.unicode() & 0xff));
        data.append(char(c.unicode() >> 8));
    }
    data.append('\0');
    data.append('\0');
    return data;
}

bool readData(const QString& s, RegistryValue* value)
{
    auto quotedData = [&](qsizetype at, quint32 type) {
        QString text;
        if (!readQuoted(s, at, &text) || at != s.size())
            return false;
        value->type = type;
        value->data = utf16Data(text);
        return true;
    };
    if (s.startsWith(QLatin1String("sz:")))
        return quotedData(3, kTypeSz);
    if (s.startsWith(QLatin1String("expand_sz:")))
        return quotedData(10, kTypeExpandSz);
    if (s.startsWith(QLatin1String("dword:"))) {
        const QString digits = s.mid(6);
        bool ok = false;
        const quint32 n = digits.toUInt(&ok, 16);
        if (!ok || digits.size() != 8)
            return false;
        value->type = kTypeDword;
        value->data = QByteArray(4, '\0');
        for (int i = 0; i < 4; ++i)
            value->data[i] = char((n >> (8 * i)) & 0xff);
        return true;
    }
    if (s.startsWith(QLatin1String("hex:"))) {
        value->type = kTypeBinary;
        return readHexBytes(s.mid(4), &value->data);
    }
    if (s.startsWith(QLatin1String("hex("))) {
        const qsizetype close = s.indexOf(QLatin1String("):"));
        if (close < 5)
            return false;
        bool ok = false;
        const quint32 type = s.mid(4, close - 4).toUInt(&ok, 16);
        if (!ok)
            return false;
        value->type = type;
        return readHexBytes(s.mid(close + 2), &value->data);
    }
    return false;
}

} // namespace

RegistryHiveFile::RegistryHiveFile(QString fileName)
    : m_fileName(std::move(fileName)), m_root(std::make_unique<RegistryKeyNode>())
{
}

QByteArray RegistryHiveFile::serialize(const RegistryKeyNode& root)
{
    QString out = QLatin1String(kHeader) + QLatin1Char('\n');
    writeKey(root, QString(), out);
    return out.toUtf8();
}

bool RegistryHiveFile::parse(const QByteArray& bytes, RegistryKeyNode& root, QString* fault)
{
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    bool headerSeen = false;
    RegistryKeyNode* current = nullptr;
    auto fail = [&](qsizetype line, const char* what) {
        if (fault)
            *fault = QStringLiteral("line %1: %2").arg(line + 1).arg(QLatin1String(what));
        return false;
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (!headerSeen) {
            if (line != QLatin1String(kHeader))
                return fail(n, "not a registry hive file");
            headerSeen = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return fail(n, "key line without closing bracket");
            const QString path = line.mid(1, line.size() - 2);
            current = &root;
            if (path.isEmpty())
                continue;
            for (const QString& part : path.split(QLatin1Char('\\'))) {
                QString name;
                if (part.isEmpty() || !unescapeKeyName(part, &name))
                    return fail(n, "bad key name");
                current = current->addSubkey(name);
            }
            continue;
        }
        if (!current)
            return fail(n, "value before the first key");
        RegistryValue value;
        qsizetype at = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            at = 1;
        } else if (!readQuoted(line, at, &value.name)) {
            return fail(n, "bad value name");
        }
        if (at >= line.size() || line.at(at) != QLatin1Char('='))
            return fail(n, "value without \"=\"");
        if (!readData(line.mid(at + 1), &value))
            return fail(n, "bad value data");
        current->setValue(value.name, value.type, value.data);
    }
    if (!headerSeen && !bytes.trimmed().isEmpty())
        return fail(0, "not a registry hive file");
    return true;
}

RegistryHiveFile::Stamp RegistryHiveFile::currentStamp() const
{
    const QFileInfo info(m_fileName);
    Stamp stamp;
    stamp.exists = info.exists();
    if (stamp.exists) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
    }
    return stamp;
}

qint32 RegistryHiveFile::load()
{
    m_loaded = false;
    auto fresh = std::make_unique<RegistryKeyNode>();
    const Stamp stamp = currentStamp();
    if (stamp.exists) {
        if (stamp.size > MaxFileSize) {
            qWarning("registry hive %s: larger than any hive file can be", qPrintable(m_fileName));
            return kBadDatabase;
        }
        QFile file(m_fileName);
        if (!file.open(QIODevice::ReadOnly))
            return kBadDatabase;
        const QByteArray bytes = file.read(MaxFileSize + 1);
        if (bytes.size() > MaxFileSize)
            return kBadDatabase;
        QString fault;
        if (!parse(bytes, *fresh, &fault)) {
            qWarning("registry hive %s: %s", qPrintable(m_fileName), qPrintable(fault));
            return kBadDatabase;
        }
    }
    m_root = std::move(fresh);
    m_stamp = stamp;
    m_loaded = true;
    return kSuccess;
}

qint32 RegistryHiveFile::refresh()
{
    if (m_fileName.isEmpty())
        return kSuccess;
    if (m_loaded && currentStamp() == m_stamp)
        return kSuccess;
    return load();
}

qint32 RegistryHiveFile::update(const std::function<qint32(RegistryKeyNode& root, bool& changed)>& change)
{
    if (m_fileName.isEmpty())
        return 5; // a hive without a file is the empty read-only root
    const QFileInfo info(m_fileName);
    if (!QDir().mkpath(info.absolutePath()))
        return kCannotWrite;
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return kCannotWrite;
    // Another program may have written since we last looked, within the same
    // clock tick: under the lock always read afresh.
    if (const qint32 code = load())
        return code;
    bool changed = false;
    const qint32 code = change(*m_root, changed);
    if (code != kSuccess) {
        m_loaded = false; // a refused change may have left the tree half done
        return code;
    }
    if (!changed)
        return kSuccess;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_loaded = false;
        return kCannotWrite;
    }
    const QByteArray bytes = serialize(*m_root);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_loaded = false;
        return kCannotWrite;
    }
    m_stamp = currentStamp();
    return kSuccess;
}
