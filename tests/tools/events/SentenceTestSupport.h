#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// What the sentence tools' tests share: a registry of the test's own (the
// fixture builder writes the fake Arbo installation's key there), snapshots
// of every file under a folder, and memos read back by an independent reader
// (python3-dbf).
namespace SentenceTest
{

// Lists compared as one text each, so that a failure shows them readably.
inline std::string text(const QByteArray& bytes)
{
    return bytes.toStdString();
}
inline std::string text(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Points the registry at a folder of the test's own while it lives.
class OwnRegistry
{
  public:
    OwnRegistry()
    {
        m_old = qgetenv("ARBOU_REGISTRY_DIR");
        qputenv("ARBOU_REGISTRY_DIR", m_dir.filePath(QStringLiteral("registry")).toUtf8());
    }
    ~OwnRegistry() { qputenv("ARBOU_REGISTRY_DIR", m_old); }

  private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

using Files = QMap<QString, QByteArray>;

// Every file under the folder by relative name, logs left out.
inline Files snapshot(const QString& folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral(".log")))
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

// Runs a python3-dbf script with the arguments; its output lines.
inline QStringList python(const QString& script, const QStringList& arguments)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "python3-dbf: " << reader.readAllStandardError().toStdString();
        return {};
    }
    QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The memo field of every record of a table, in record order, read by
// python3-dbf; a deleted record's memo gets "(deleted) " in front. Line
// breaks inside a memo are shown as "\n".
inline QStringList memos(const QString& tablePath, const QString& field)
{
    return python(QStringLiteral("import dbf,sys\n"
                                 "t=dbf.Table(sys.argv[1], codepage='cp1252'); t.open()\n"
                                 "for r in t:\n"
                                 "  m=(r[sys.argv[2]] or '').replace('\\r','\\\\r').replace('\\n','\\\\n')\n"
                                 "  print(('(deleted) ' if dbf.is_deleted(r) else '')+m)\n"),
                  {tablePath, field.toLower()});
}

// The field names of a table (any extension), as python3-dbf reads them,
// with type and width ("CORIGINAL C 240").
inline QStringList fieldsOf(const QString& tablePath)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.dbf"));
    QFile::copy(tablePath, copy);
    return python(
        QStringLiteral("import dbf,sys\n"
                       "t=dbf.Table(sys.argv[1]); t.open()\n"
                       "for n in t.field_names:\n"
                       "  i=t.field_info(n)\n"
                       "  print('%s %s %d %d' % (n.upper(), chr(i.field_type), i.length, len(t)))\n"),
        {copy});
}

} // namespace SentenceTest
