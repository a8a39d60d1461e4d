#include "settings/ProfileReader.h"

#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/Windows1252.h"

#include <QFile>
#include <QStringView>

#include <algorithm>

namespace
{

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v';
}

QStringView trimmed(QStringView s)
{
    qsizetype start = 0, end = s.size();
    while (start < end && isBlank(s.at(start)))
        ++start;
    while (end > start && isBlank(s.at(end - 1)))
        --end;
    return s.mid(start, end - start);
}

QString removeEnclosingQuotes(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2).toString();
    return value.toString();
}

} // namespace

QString ProfileReader::DecodeFile(const QByteArray& bytes)
{
    if (bytes.size() >= 2 && quint8(bytes.at(0)) == 0xFF && quint8(bytes.at(1)) == 0xFE) {
        const qsizetype units = (bytes.size() - 2) / 2;
        QString text(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(char16_t(quint8(bytes.at(2 + 2 * i)) | (quint8(bytes.at(3 + 2 * i)) << 8)));
        return text;
    }
    return Windows1252::decode(bytes);
}

bool ProfileReader::Lookup(const QString& text, const QString& section, const QString& key, QString* value)
{
    const QStringView wantedSection = trimmed(section);
    const QStringView wantedKey = trimmed(key);
    bool inSection = false;
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        const QStringView line = trimmed(rawLine);
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.lastIndexOf(u']');
            if (close < 0)
                continue; // not a section header; the Windows reader skips it too
            if (inSection)
                return false; // only the first section of that name counts
            inSection = trimmed(line.mid(1, close - 1)).compare(wantedSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QStringView name = trimmed(equals < 0 ? line : line.left(equals));
        if (name.compare(wantedKey, Qt::CaseInsensitive) != 0)
            continue;
        if (equals < 0)
            return false;
        *value = removeEnclosingQuotes(trimmed(line.mid(equals + 1)));
        return true;
    }
    return false;
}

QString ProfileReader::GetPrivateProfileString(const QString& section, const QString& key,
                                               const QString& defaultValue, int bufferSize,
                                               const QString& fileName)
{
    const qsizetype room = qMax(0, bufferSize - 1);
    QString value;
    bool found = false;
    QFile file(Module1::FileSystem().ResolvePath(fileName));
    if (!fileName.isEmpty() && file.size() <= MaxFileSize && file.open(QIODevice::ReadOnly))
        // Read what the file holds: a buffer of the largest size allowed
        // would be allocated for every key read.
        found = Lookup(DecodeFile(file.read(std::min(file.size(), MaxFileSize))), section, key, &value);
    if (!found) {
        value = defaultValue;
        while (!value.isEmpty() && value.back() == u' ')
            value.chop(1);
    }
    return value.left(room);
}
