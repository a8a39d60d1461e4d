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
// control characters, lone surrogates and a blank at either end of the name;
// "\" never occurs in a name).
//
// Files are edited by hand: blanks (spaces and tabs) are allowed at either end
// of a line, around each name of a key path, around "=", after the colon of
// typed data and around the bytes of hexadecimal data. The writer writes none.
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
// overwritten; fault() then names the file and the line.
//
// A change rewrites only the lines it concerns: a changed value's line is
// written anew in place, a removed value's or key's line is dropped, new
// values follow the last line of their key and new keys go at the end.
// Every other line (comments, blank lines, a hand-written spelling) is kept
// byte for byte.

#include "platform/registry/RegistryHiveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <functional>

#ifdef Q_OS_UNIX
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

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

// ---- writing ----
//
// The writers append straight into one buffer.

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHex(QString& out, quint32 n, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += QLatin1Char(kHexDigits[(n >> shift) & 0xf]);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

void appendKeyName(QString& out, const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const char16_t u = c.unicode();
        // A blank at either end is escaped: the reader drops bare ones.
        const bool endBlank = u == u' ' && (i == 0 || i == name.size() - 1);
        if (u == u'%' || u < 0x20 || u == 0x7f || c.isSurrogate() || endBlank) {
            out += QLatin1Char('%');
            appendHex(out, u, 4);
        } else {
            out += c;
        }
    }
}

void appendQuoted(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    const qsizetype n = text.size();
    qsizetype plainFrom = 0; // start of the run of characters written as they are
    auto flush = [&](qsizetype to) {
        if (to > plainFrom)
            out += QStringView(text).mid(plainFrom, to - plainFrom);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        const char* escape = nullptr;
        switch (u) {
        case u'\\':
            escape = "\\\\";
            break;
        case u'"':
            escape = "\\\"";
            break;
        case u'\n':
            escape = "\\n";
            break;
        case u'\r':
            escape = "\\r";
            break;
        case u'\t':
            escape = "\\t";
            break;
        case 0:
            escape = "\\0";
            break;
        default:
            break;
        }
        if (escape) {
            flush(i);
            out += QLatin1String(escape);
            plainFrom = i + 1;
            continue;
        }
        // A surrogate is written as it is only as part of a proper pair;
        // UTF-8 cannot carry a lone one.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (u < 0x20 || u == 0x7f || c.isSurrogate()) {
            flush(i);
            out += QLatin1String("\\x");
            appendHex(out, u, 4);
            plainFrom = i + 1;
        }
    }
    flush(n);
    out += QLatin1Char('"');
}

void appendHexBytes(QString& out, const QByteArray& data)
{
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        appendHex(out, quint8(data.at(i)), 2);
    }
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

void appendData(QString& out, const RegistryValue& value)
{
    QString text;
    if ((value.type == kTypeSz || value.type == kTypeExpandSz) && canonicalText(value.data, &text)) {
        out += value.type == kTypeSz ? QLatin1String("sz:") : QLatin1String("expand_sz:");
        appendQuoted(out, text);
    } else if (value.type == kTypeDword && value.data.size() == 4) {
        const quint32 n = quint32(quint8(value.data.at(0))) | quint32(quint8(value.data.at(1))) << 8 |
                          quint32(quint8(value.data.at(2))) << 16 | quint32(quint8(value.data.at(3))) << 24;
        out += QLatin1String("dword:");
        appendHex(out, n, 8);
    } else if (value.type == kTypeBinary) {
        out += QLatin1String("hex:");
        appendHexBytes(out, value.data);
    } else {
        out += QLatin1String("hex(") + QString::number(value.type, 16) + QLatin1String("):");
        appendHexBytes(out, value.data);
    }
}

void writeKey(const RegistryKeyNode& key, const QString& path, QString& out)
{
    if (!path.isEmpty() || !key.values().empty()) {
        out += QLatin1Char('[');
        out += path;
        out += QLatin1String("]\n");
        for (const RegistryValue& value : key.values()) {
            if (value.name.isEmpty())
                out += QLatin1Char('@');
            else
                appendQuoted(out, value.name);
            out += QLatin1Char('=');
            appendData(out, value);
            out += QLatin1Char('\n');
        }
    }
    for (const auto& subkey : key.subkeys()) {
        QString subPath = path;
        if (!subPath.isEmpty())
            subPath += QLatin1Char('\\');
        appendKeyName(subPath, subkey->name());
        writeKey(*subkey, subPath, out);
    }
}

// ---- reading ----

QStringView trimBlanks(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s.at(from)))
        ++from;
    while (to > from && isBlank(s.at(to - 1)))
        --to;
    return s.mid(from, to - from);
}

qsizetype skipBlanks(const QString& s, qsizetype at)
{
    while (at < s.size() && isBlank(s.at(at)))
        ++at;
    return at;
}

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

bool readHexBytes(QStringView s, QByteArray* data)
{
    data->clear();
    s = trimBlanks(s);
    if (s.isEmpty())
        return true;
    data->reserve(s.size() / 3 + 1);
    for (QStringView part : s.tokenize(QLatin1Char(','))) {
        part = trimBlanks(part);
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

// The typed data of a value line, from `s` (no blanks at either end).
bool readData(const QString& s, RegistryValue* value)
{
    auto quotedData = [&](qsizetype at, quint32 type) {
        QString text;
        at = skipBlanks(s, at);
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
        const QStringView digits = trimBlanks(QStringView(s).mid(6));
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
        return readHexBytes(QStringView(s).mid(4), &value->data);
    }
    if (s.startsWith(QLatin1String("hex("))) {
        const qsizetype close = s.indexOf(QLatin1String("):"));
        if (close < 5)
            return false;
        bool ok = false;
        const quint32 type = trimBlanks(QStringView(s).mid(4, close - 4)).toUInt(&ok, 16);
        if (!ok)
            return false;
        value->type = type;
        return readHexBytes(QStringView(s).mid(close + 2), &value->data);
    }
    return false;
}

// One line of a hive file as the reader understands it.
struct HiveLine {
    enum Kind { Blank, Header, Key, Value };
    Kind kind = Blank;   // Blank: an empty line or a comment
    QStringList path;    // Key: the names from the root ("[]" gives none)
    RegistryValue value; // Value: its name and typed data
};

// Reads one line (without its LF; a CR at its end is ignored). Before the
// header only blank lines, comments and the header itself are allowed.
// Returns false with what is wrong.
bool readLine(QStringView raw, bool headerSeen, HiveLine* out, const char** what)
{
    if (raw.endsWith(QLatin1Char('\r')))
        raw.chop(1);
    const QString line = trimBlanks(raw).toString();
    *out = HiveLine();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
        return true;
    if (!headerSeen) {
        if (line != QLatin1String(kHeader))
            return (*what = "not a registry hive file", false);
        out->kind = HiveLine::Header;
        return true;
    }
    if (line.startsWith(QLatin1Char('['))) {
        if (!line.endsWith(QLatin1Char(']')))
            return (*what = "key line without closing bracket", false);
        out->kind = HiveLine::Key;
        const QString path = trimBlanks(QStringView(line).mid(1, line.size() - 2)).toString();
        if (path.isEmpty())
            return true;
        for (const QString& spelled : path.split(QLatin1Char('\\'))) {
            const QString part = trimBlanks(spelled).toString();
            QString name;
            if (part.isEmpty() || !unescapeKeyName(part, &name))
                return (*what = "bad key name", false);
            out->path << name;
        }
        return true;
    }
    out->kind = HiveLine::Value;
    qsizetype at = 0;
    if (line.startsWith(QLatin1Char('@'))) {
        at = 1;
    } else if (!readQuoted(line, at, &out->value.name)) {
        return (*what = "bad value name", false);
    }
    at = skipBlanks(line, at);
    if (at >= line.size() || line.at(at) != QLatin1Char('='))
        return (*what = "value without \"=\"", false);
    if (!readData(line.mid(skipBlanks(line, at + 1)), &out->value))
        return (*what = "bad value data", false);
    return true;
}

QByteArray valueLine(const RegistryValue& value)
{
    QString out;
    if (value.name.isEmpty())
        out += QLatin1Char('@');
    else
        appendQuoted(out, value.name);
    out += QLatin1Char('=');
    appendData(out, value);
    return out.toUtf8();
}

bool insertOnce(QSet<QString>& set, const QString& item)
{
    const qsizetype size = set.size();
    set.insert(item);
    return set.size() > size;
}

bool sameTree(const RegistryKeyNode& a, const RegistryKeyNode& b)
{
    if (a.name() != b.name() || a.values().size() != b.values().size() ||
        a.subkeys().size() != b.subkeys().size())
        return false;
    for (size_t i = 0; i < a.values().size(); ++i) {
        const RegistryValue& x = a.values()[i];
        const RegistryValue& y = b.values()[i];
        if (x.name != y.name || x.type != y.type || x.data != y.data)
            return false;
    }
    for (size_t i = 0; i < a.subkeys().size(); ++i) {
        if (!sameTree(*a.subkeys()[i], *b.subkeys()[i]))
            return false;
    }
    return true;
}

// The lock that every change of a hive is made under, held while the object
// lives. On Unix it is flock() on a lock file that stays in place: taking it
// writes nothing to disk (a change already pays for one sync of the hive
// file), and the system frees it when a program dies holding it.
class HiveLock
{
  public:
    explicit HiveLock(const QString& path) : m_path(path) {}
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
#ifdef Q_OS_UNIX
    ~HiveLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }

    bool tryLock(int waitMs)
    {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return false;
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return false;
            if (waited.elapsed() >= waitMs)
                return false;
            QThread::msleep(1);
        }
    }

  private:
    QString m_path;
    int m_fd = -1;
#else
    bool tryLock(int waitMs)
    {
        m_lock = std::make_unique<QLockFile>(m_path);
        return m_lock->tryLock(waitMs);
    }

  private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
#endif
};

} // namespace

RegistryHiveFile::RegistryHiveFile(QString fileName, qint64 maxFileSize)
    : m_fileName(std::move(fileName)), m_maxFileSize(maxFileSize), m_root(std::make_unique<RegistryKeyNode>())
{
}

qint32 RegistryHiveFile::failed(qint32 code, const QString& what)
{
    m_fault = QDir::toNativeSeparators(m_fileName) + what;
    return code;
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
        HiveLine line;
        const char* what = nullptr;
        if (!readLine(lines.at(n), headerSeen, &line, &what))
            return fail(n, what);
        switch (line.kind) {
        case HiveLine::Blank:
            break;
        case HiveLine::Header:
            headerSeen = true;
            break;
        case HiveLine::Key:
            current = &root;
            for (const QString& name : line.path)
                current = current->addSubkey(name);
            break;
        case HiveLine::Value:
            if (!current)
                return fail(n, "value before the first key");
            current->setValue(line.value.name, line.value.type, line.value.data);
            break;
        }
    }
    if (!headerSeen && !bytes.trimmed().isEmpty())
        return fail(0, "not a registry hive file");
    return true;
}

QByteArray RegistryHiveFile::edit(const QByteArray& bytes, RegistryKeyNode& root)
{
    QList<QByteArray> raws = bytes.split('\n');
    const bool endsWithNewline = bytes.endsWith('\n');
    if (endsWithNewline)
        raws.removeLast();
    // New lines end as the file's first line does.
    const QByteArray end = !raws.isEmpty() && raws.first().endsWith('\r') ? QByteArray("\r") : QByteArray();

    // What each line is, and the key of the changed tree it belongs to
    // (none for a key that is gone).
    QList<HiveLine> lines(raws.size());
    QList<RegistryKeyNode*> owner(raws.size(), nullptr);
    QHash<const RegistryKeyNode*, QSet<QString>> valuesInFile; // names as spelled
    QHash<const RegistryKeyNode*, qsizetype> lastKeyLine;
    bool headerSeen = false;
    RegistryKeyNode* current = nullptr;
    for (qsizetype i = 0; i < raws.size(); ++i) {
        const char* what = nullptr;
        if (!readLine(QString::fromUtf8(raws.at(i)), headerSeen, &lines[i], &what))
            return {};
        const HiveLine& line = lines.at(i);
        if (line.kind == HiveLine::Header) {
            headerSeen = true;
        } else if (line.kind == HiveLine::Key) {
            current = root.find(line.path);
            if (current)
                lastKeyLine.insert(current, i);
            owner[i] = current;
        } else if (line.kind == HiveLine::Value) {
            owner[i] = current;
            if (current)
                valuesInFile[current].insert(line.value.name);
        }
    }
    if (!headerSeen)
        return {};

    QList<QByteArray> out;
    out.reserve(raws.size() + 8);
    bool appended = false;
    QHash<const RegistryKeyNode*, QSet<QString>> written;
    QSet<const RegistryKeyNode*> keysWithLine;
    const RegistryKeyNode* section = nullptr;
    qsizetype sectionLine = -1;
    qsizetype sectionEnd = 0; // in out, after the section's last key or value line
    // New values go after the last value of their key's last section, before
    // any comment that follows it.
    auto closeSection = [&] {
        if (section && lastKeyLine.value(section) == sectionLine) {
            const QSet<QString>& inFile = valuesInFile[section];
            for (const RegistryValue& value : section->values()) {
                if (!inFile.contains(value.name))
                    out.insert(sectionEnd++, valueLine(value) + end);
            }
        }
        section = nullptr;
    };
    for (qsizetype i = 0; i < raws.size(); ++i) {
        const HiveLine& line = lines.at(i);
        switch (line.kind) {
        case HiveLine::Blank:
        case HiveLine::Header:
            out << raws.at(i);
            break;
        case HiveLine::Key:
            closeSection();
            section = owner.at(i);
            sectionLine = i;
            if (section) {
                out << raws.at(i);
                keysWithLine.insert(section);
                sectionEnd = out.size();
            }
            break;
        case HiveLine::Value: {
            const RegistryKeyNode* key = owner.at(i);
            const RegistryValue* value = key ? key->findValue(line.value.name) : nullptr;
            // A value spelled otherwise now was replaced by one of the new
            // spelling, which goes where new values go.
            if (value && value->name != line.value.name)
                value = nullptr;
            // A value named twice holds what its last line says; it keeps
            // the place of its first.
            if (!value || !insertOnce(written[key], line.value.name.toCaseFolded()))
                break;
            if (value->type == line.value.type && value->data == line.value.data)
                out << raws.at(i);
            else
                out << valueLine(*value) + end;
            sectionEnd = out.size();
            break;
        }
        }
    }
    closeSection();

    // Keys that have no line: a key with values, or one with no subkeys
    // (which nothing else would keep); parents are implied by their children.
    const qsizetype before = out.size();
    std::function<void(const RegistryKeyNode&, const QString&)> addKeys = [&](const RegistryKeyNode& key,
                                                                              const QString& path) {
        const bool isRoot = &key == &root;
        if (!keysWithLine.contains(&key) && (!key.values().empty() || (!isRoot && key.subkeys().empty()))) {
            out << (QLatin1Char('[') + path + QLatin1Char(']')).toUtf8() + end;
            for (const RegistryValue& value : key.values())
                out << valueLine(value) + end;
        }
        for (const auto& subkey : key.subkeys()) {
            QString subPath = path;
            if (!subPath.isEmpty())
                subPath += QLatin1Char('\\');
            appendKeyName(subPath, subkey->name());
            addKeys(*subkey, subPath);
        }
    };
    addKeys(root, QString());
    appended = out.size() > before;

    QByteArray result = out.join('\n');
    if (endsWithNewline || appended)
        result += '\n';
    return result;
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
    const Stamp stamp = currentStamp();
    QByteArray bytes;
    const QString tooLarge =
        QStringLiteral(": larger than the %1 bytes a settings file may have").arg(m_maxFileSize);
    if (stamp.exists) {
        if (stamp.size > m_maxFileSize) {
            qWarning("registry hive %s: larger than any hive file can be", qPrintable(m_fileName));
            m_loaded = false;
            return failed(kBadDatabase, tooLarge);
        }
        QFile file(m_fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            m_loaded = false;
            return failed(kBadDatabase, QStringLiteral(": ") + file.errorString());
        }
        bytes = file.read(m_maxFileSize + 1);
        // A read that failed must not pass for an empty hive: the next change
        // would write it over every setting.
        if (bytes.size() > m_maxFileSize) {
            m_loaded = false;
            return failed(kBadDatabase, tooLarge);
        }
        if (file.error() != QFileDevice::NoError) {
            m_loaded = false;
            return failed(kBadDatabase, QStringLiteral(": ") + file.errorString());
        }
    }
    // The stamp can miss another program's change (same size within one tick
    // of the file clock); the bytes cannot.
    if (m_loaded && bytes == m_bytes) {
        m_stamp = stamp;
        return kSuccess;
    }
    m_loaded = false;
    auto fresh = std::make_unique<RegistryKeyNode>();
    QString fault;
    if (!parse(bytes, *fresh, &fault)) {
        qWarning("registry hive %s: %s", qPrintable(m_fileName), qPrintable(fault));
        return failed(kBadDatabase, QStringLiteral(", ") + fault);
    }
    m_root = std::move(fresh);
    m_bytes = bytes;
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
        return failed(kCannotWrite, QStringLiteral(": its folder cannot be made"));
    HiveLock lock(m_fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return failed(kCannotWrite, QStringLiteral(": its lock file cannot be taken"));
    // Another program may have written since we last looked, within the same
    // clock tick: under the lock always look at the file's bytes.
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
    // The file as it was with only the change made to it; the whole tree
    // written anew when that could not give back the changed tree exactly.
    QByteArray bytes = edit(m_bytes, *m_root);
    RegistryKeyNode check;
    if (bytes.isEmpty() || !parse(bytes, check, nullptr) || !sameTree(check, *m_root))
        bytes = serialize(*m_root);
    // A file the reader would refuse must not be written: every later read
    // would give defaults and every change would fail.
    if (bytes.size() > m_maxFileSize) {
        m_loaded = false;
        return failed(kCannotWrite, QStringLiteral(": the change would make it larger than the %1 bytes a "
                                                   "settings file may have")
                                        .arg(m_maxFileSize));
    }
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_loaded = false;
        return failed(kCannotWrite, QStringLiteral(": ") + file.errorString());
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_loaded = false;
        return failed(kCannotWrite, QStringLiteral(": ") + file.errorString());
    }
    m_bytes = bytes;
    m_stamp = currentStamp();
    return kSuccess;
}
