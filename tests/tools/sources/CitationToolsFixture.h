#pragma once

// The small project the citation tools' tests share, at structure 4.0d or
// 8.0: tags cited once, twice by one source and by two sources, every SType,
// a citation whose tag is gone, one whose source is gone, a deleted one and
// (8.0) one of another data set.

#include "tests/support/FakeWindow.h"
#include "tests/support/ProjectBuilder.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace CitationToolsFixture
{

// Source reference numbers: 8.0 has REF_ID, 4.0d uses MAJNUM.
inline qint32 sourceRef(bool v8, int majNum)
{
    return v8 ? 100 + majNum : majNum;
}

inline QString project(bool v8)
{
    auto ds = [v8](const char* text) { return v8 ? QString::fromLatin1(text) : QString(); };
    QString t;
    t += QStringLiteral("prefix: Cit\nversion: ") + (v8 ? QStringLiteral("8.0\n") : QStringLiteral("4.0d\n"));
    t += ds("dataset: 2 = Other tree\n");
    t += QStringLiteral("[t]\n"
                        "Admin=11 | ETypeName=Oddity\n"
                        "[$]\n"
                        "Per_No=1 | Ref_ID=11 | Sex=M\n"
                        "Per_No=2 | Ref_ID=12 | Sex=F\n"
                        "Per_No=3 | Ref_ID=13 | Sex=M | Father=1 | Mother=2\n");
    t += ds("Per_No=4 | Ref_ID=14 | Sex=M | DSID=2\n");
    t += QStringLiteral(
        "[n]\n"
        "RecNo=1 | NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Hart\n"
        "RecNo=2 | NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Ames\n"
        "RecNo=3 | NPer=2 | AlType=Name-Marr | Given=Mary | Surname=Hart | NDate=1849\n"
        "RecNo=4 | NPer=3 | AlType=Name-Std | Primary=T | Given=Tom | Surname=Hart\n"
        "[f]\n"
        "RecNo=1 | Child=3 | Parent=1 | PType=Father-Biological | PNote=Named in the will.\n"
        "RecNo=2 | Child=3 | Parent=2 | PType=Mother-Biological\n"
        "RecNo=3 | Child=0 | Parent=2 | PType=Mother-Biological | PNote=Child unknown.\n"
        "[p]\n"
        "RecNo=1\n"
        "RecNo=2 | City=Zanesville\n"
        "[g]\n"
        "RecNo=1 | EType=Birth | Per1=3 | EDate=1850-01-02 | PlaceNum=2\n"
        "RecNo=2 | EType=Marriage | Per1=1 | Per2=2 | EDate=1849 | PlaceNum=2 | EFoot=At the church.\n"
        "RecNo=3 | EType=Death | Per1=1 | PlaceNum=1\n"
        "RecNo=4 | EType=Census | Per1=0 | EDate=1860\n"
        "RecNo=5 | EType=Birth | Per1=2 | EDate=1820 | deleted\n");
    t += QStringLiteral("[m]\n");
    t += QStringLiteral("MAJNUM=1 | ABBREV=Deaths | TITLE=Death Records | MACTIVE=T") + ds(" | REF_ID=101") +
         "\n";
    t += QStringLiteral("MAJNUM=2 | ABBREV=Bible | TITLE=Family Bible | MACTIVE=T") + ds(" | REF_ID=102") +
         "\n";
    t += ds("MAJNUM=3 | ABBREV=Elsewhere | TITLE=Other tree | MACTIVE=T | REF_ID=103 | DSID=2\n");
    t += QStringLiteral("[s]\n"
                        // 1: birth, cited once
                        "SType=E | RefRec=1 | MajSource=1\n"
                        // 2: marriage, cited once, a surety set
                        "SType=E | RefRec=2 | MajSource=1 | SNSure=2 | SFSure=0\n"
                        // 3, 4: death, cited by two sources
                        "SType=E | RefRec=3 | MajSource=1\n"
                        "SType=E | RefRec=3 | MajSource=2 | Exclude=T\n"
                        // 5: father link with a memo, cited once
                        "SType=F | RefRec=1 | MajSource=1\n"
                        // 6, 7: mother link cited twice by the same source
                        "SType=F | RefRec=2 | MajSource=1\n"
                        "SType=F | RefRec=2 | MajSource=1\n"
                        // 8: a name that is not its person's primary one
                        "SType=N | RefRec=3 | MajSource=1\n"
                        // 9: a citation whose event is gone, already excluded
                        "SType=E | RefRec=5 | MajSource=1 | Exclude=T\n"
                        // 10: deleted
                        "SType=E | RefRec=4 | MajSource=1 | deleted\n"
                        // 11: a census without principal whose source is gone
                        "SType=E | RefRec=4 | MajSource=0\n"
                        // 12: a link without child
                        "SType=F | RefRec=3 | MajSource=2 | SNSure=3\n");
    t += ds("SType=E | RefRec=4 | MajSource=1 | DSID=2\n");
    if (!v8) // tag type names are cut to 10 characters there
        t.replace(QStringLiteral("Father-Biological"), QString::number(ProjectBuilder::FatherBiological))
            .replace(QStringLiteral("Mother-Biological"), QString::number(ProjectBuilder::MotherBiological));
    return t;
}

using Files = QMap<QString, QByteArray>;

// Every file of the folder but the logs.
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
    return changed;
}

inline QStringList walkLines(const FakeWindow& w, const QString& header)
{
    QStringList lines = w.logLines();
    lines = lines.mid(lines.indexOf(header) + 1);
    lines = lines.mid(0, lines.indexOf(QStringLiteral("Finished")));
    lines.removeAll(QString());
    return lines;
}

inline QStringList countLines(const FakeWindow& w)
{
    QStringList lines = w.logLines();
    return lines.mid(lines.indexOf(QStringLiteral("Finished")) + 1).filter(QStringLiteral("="));
}

// python3-dbf over the folder's tables; its output, or why it failed.
inline QString readWithPythonDbf(const QString& folder, const QString& script)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import dbf,sys\nd=sys.argv[1]\n") + script, folder});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return QStringLiteral("reader failed: ") + QString::fromUtf8(reader.readAllStandardError());
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The Exclude flag of every citation row, in table order ("T"/"F"; deleted
// rows too).
inline QString excludeFlags(const QString& folder)
{
    return readWithPythonDbf(folder, QStringLiteral("s=dbf.Table(d+'/Cits.dbf'); s.open()\n"
                                                    "print(''.join('T' if r.exclude else 'F' for r in s))"))
        .trimmed();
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

} // namespace CitationToolsFixture
