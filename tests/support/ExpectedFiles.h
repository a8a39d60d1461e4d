#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

// Comparing a tool's output with files kept beside its tests.
namespace ExpectedFiles
{

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The expected file `name` of `folder`; with ARBOU_UPDATE_EXPECTED set the
// actual text replaces it first (review the difference before committing it).
inline QByteArray expected(const QString& folder, const QString& name, const QByteArray& actual)
{
    const QString path = QDir(folder).filePath(name);
    if (qEnvironmentVariableIsSet("ARBOU_UPDATE_EXPECTED")) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(actual);
    }
    return readAll(path);
}

// Every file of the folder by name, those ending in `skipSuffix` (when
// given) left out: a snapshot to compare before and after a run.
inline QMap<QString, QByteArray> folderFiles(const QString& folder, const QString& skipSuffix = QString())
{
    QMap<QString, QByteArray> all;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (skipSuffix.isEmpty() || !name.endsWith(skipSuffix))
            all[name] = readAll(QDir(folder).filePath(name));
    return all;
}

} // namespace ExpectedFiles
