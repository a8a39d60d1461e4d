#pragma once

#include "tests/support/FakeWindow.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// "RecNo|NPer|StyleID|PBirth|Refer|PRef_ID|Last_Edit" of every live name
// row of the project in folder, as python3-dbf reads the name table.
inline QStringList namePersonFieldsRead(const QString& folder, const QString& prefix)
{
    QProcess reader;
    reader.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import dbf,sys\n"
                        "t=dbf.Table(sys.argv[1]+'/'+sys.argv[2]+'n.dbf'); t.open()\n"
                        "for r in t:\n"
                        "  if dbf.is_deleted(r): continue\n"
                        "  print('%d|%d|%d|%s|%s|%d|%s' % (r.recno,r.nper,r.styleid,r.pbirth.strip(),"
                        "r.refer.strip(),r.pref_id,r.last_edit.strip()))\n"),
         folder, prefix});
    if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
        ADD_FAILURE() << reader.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// What the name tools' tests share: a project built from a description and
// opened in a FakeWindow, the files of the project, the walk and count lines
// of the run's log, and the names as an independent reader (python3-dbf)
// sees them.
class NameToolFixture : public ::testing::Test
{
  protected:
    using Files = QMap<QString, QByteArray>;

    FakeWindow w;

    // Every project file, by name, but the run's log.
    Files snapshot() const
    {
        Files files;
        QDirIterator it(w.folder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QStringLiteral(".log")))
                continue;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files[QDir(w.folder()).relativeFilePath(path)] = file.readAll();
        }
        return files;
    }
    static QStringList changedFiles(const Files& before, const Files& after)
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

    // The lines between the column header and the end of the walk.
    QStringList walkLines(const QString& header) const
    {
        QStringList lines = w.logLines();
        lines = lines.mid(lines.indexOf(header) + 1);
        lines = lines.mid(0, lines.indexOf(QStringLiteral("Finished")));
        lines.removeAll(QString());
        return lines;
    }
    QStringList optionLines() const
    {
        QStringList lines = w.logLines();
        lines = lines.mid(lines.indexOf(QStringLiteral("Options:")) + 1);
        return lines.mid(0, lines.indexOf(QString()));
    }
    QStringList countLines() const
    {
        QStringList lines = w.logLines();
        return lines.mid(lines.indexOf(QStringLiteral("Finished")) + 1).filter(QStringLiteral("="));
    }

    qint32 tagType(const QString& name)
    {
        CArboTagTypes& tags = w.project.tagTypes;
        for (qint32 i = 0; i < tags.ItemCount(); ++i) {
            const qint32 n = tags.TagNumberAt(i);
            if (n > 0 && tags.TagName(n).trimmed() == name)
                return n;
        }
        return 0;
    }

    // The live names of the data set whose RecNo is above `after`, as
    // python3-dbf reads the name table, its part values and the name
    // dictionary: "NPer|AlType|Primary|StyleID|NDate|SrtDate|InfG|InfS|"
    // and the nine parts joined by ",".
    QStringList namesRead(const QString& prefix, qint32 after) const
    {
        QProcess reader;
        reader.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import dbf,sys\n"
                 "d,p,after=sys.argv[1],sys.argv[2],int(sys.argv[3])\n"
                 "def t(s):\n"
                 "  x=dbf.Table(d+'/'+p+s+'.dbf'); x.open(); return x\n"
                 "words={r.uid:(r.value or '').strip() for r in t('nd') if not dbf.is_deleted(r)}\n"
                 "parts={}\n"
                 "for r in t('npv'):\n"
                 "  if not dbf.is_deleted(r): parts.setdefault(r.recno,{})[r.type]=words.get(r.uid,'')\n"
                 "def b(v): return 'T' if v else 'F'\n"
                 "for r in t('n'):\n"
                 "  if dbf.is_deleted(r) or r.recno<=after: continue\n"
                 "  ps=parts.get(r.recno,{})\n"
                 "  print('%d|%d|%s|%d|%s|%s|%s|%s|%s' % (r.nper,r.altype,b(r.primary),r.styleid,"
                 "r.ndate.strip(),r.srtdate.strip(),b(r.infg),b(r.infs),','.join(ps.get(i,'') for i in "
                 "range(1,10))))\n"),
             w.folder(), prefix, QString::number(after)});
        if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
            ADD_FAILURE() << reader.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};
