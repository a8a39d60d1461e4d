#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The person table as an independent reader (python3-dbf) sees it:
// "Ref_ID|value" of the field for every record in file order, deleted ones
// marked "*Ref_ID|value". The value keeps its trailing blanks.
inline QStringList personFieldRead(const QString& folder, const QString& prefix, const QString& field)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import dbf,sys\n"
                                 "t=dbf.Table(sys.argv[1]+'/'+sys.argv[2]+'$.dbf',codepage='cp1252'); t.open()\n"
                                 "for r in t:\n"
                                 "  v=r[sys.argv[3].lower()]\n"
                                 "  print(('*' if dbf.is_deleted(r) else '')+'%d|%s' % (r.ref_id, v))\n"),
                  folder, prefix, field});
    if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
        ADD_FAILURE() << reader.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
