#pragma once

// What the event tools' tests share: project snapshots, the walk lines and
// the count lines of a run's log, and an independent reader of the tables.

#include "tests/support/FakeWindow.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace EventToolTest
{

using Files = QMap<QString, QByteArray>;

// Every file of the folder, by name, but the logs and the input files.
inline Files snapshot(const QString& folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral(".log")) || path.endsWith(QStringLiteral(".txt")))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

inline QStringList changedFiles(const Files& before, const Files& after)
{
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            changed << it.key();
    return changed;
}

// The log lines between the column header and the end of the walk.
inline QStringList walkLines(const FakeWindow& w, const QString& header)
{
    QStringList lines = w.logLines();
    lines = lines.mid(lines.indexOf(header) + 1);
    return lines.mid(0, lines.indexOf(QStringLiteral("Finished")));
}

inline QStringList countLines(const FakeWindow& w)
{
    QStringList lines = w.logLines();
    return lines.mid(lines.indexOf(QStringLiteral("Finished")) + 1).filter(QStringLiteral("="));
}

// Runs a python3-dbf script with the folder as its argument; its output.
inline QString readWithPythonDbf(const QString& folder, const QString& script)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, folder});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return QStringLiteral("reader failed: ") + QString::fromUtf8(reader.readAllStandardError());
    return QString::fromUtf8(reader.readAllStandardOutput());
}

inline qint32 tagNumber(CArboTagTypes& tags, const QString& name)
{
    for (qint32 i = 0; i < tags.ItemCount(); ++i) {
        const qint32 n = tags.TagNumberAt(i);
        if (n > 0 && tags.TagName(n).trimmed() == name)
            return n;
    }
    return 0;
}

} // namespace EventToolTest
