// bench-deps: tools_people fixture_builder Qt6::Widgets
//
// Set Reference by Name and Set Person Field on a generated project of --people
// people (default 100,000), under Log Only and as real runs, each against a
// baseline that does the same work with the engine:
// - Set Reference by Name with a surname file of 5,000 codes and a given-name
//   file of 2,000 (the project's own names first, then made-up keys): both
//   code tables created, filled and indexed, the person table walked in
//   reference-ID order, each primary name read (through the name loader, as
//   the tool reads it), both codes sought and (real) the reference written;
// - Clear Field and UpperCase Field on Reference, every reference first set
//   (untimed) to a lower-case value: the person table walked in
//   reference-ID order and (real) each differing field written;
// - Set Field from File: a file of one line per person, each ID sought in
//   the reference-ID tag and (real) the reference written.
//
// Runs are interleaved (baseline, tool, baseline, tool, ...) for --rounds
// rounds (default 3), each on a fresh copy of the project; copying and
// opening are not timed. The closing table gives the median times and their
// ratio.
//
// bench_PersonFields [--people=N | --project=DIR] [--rounds=N] [--only=TEXT]

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCompare.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/OpenCopy.h"
#include "bench/support/ToolTable.h"
#include "core/Windows1252.h"
#include "loaders/CArboNameLoader.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CParseIDValue.h"
#include "tests/support/FakeWindow.h"
#include "tools/common/CPersonFieldList.h"
#include "tools/people/CSetPersonField.h"
#include "tools/people/CSetReferenceByName.h"

#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

QString inputs()
{
    static QTemporaryDir dir;
    return dir.path();
}

// The code files and the data file, written once.
void writeInputs()
{
    FakeWindow w;
    OpenCopy::into(w);
    CArboDB& db = w.Project();
    CArboNameLoader names;
    names.OpenTable(db, false);
    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    DATA4* p = db.GetTable(QStringLiteral("p"));
    FIELD4* perNo = db.GetField(QStringLiteral("p.Per_No"));
    FIELD4* refId = db.GetField(QStringLiteral("p.Ref_ID"));
    QSet<QString> surnames, givens;
    QByteArray data;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        data += QByteArray::number(qint64(f4long(refId))) + "\tr" +
                QByteArray::number(qint64(f4long(perNo))) + "\r\n";
        if (names.LoadPrimaryName(f4long(perNo))) {
            if (surnames.size() < 5000 && !names.Surname().isEmpty())
                surnames.insert(names.Surname().toUpper());
            const QString given = names.Given().section(QLatin1Char(' '), 0, 0).toUpper();
            if (givens.size() < 2000 && !given.isEmpty())
                givens.insert(given);
        }
    }
    db.CloseAllTables();
    const auto write = [](const QString& name, QSet<QString> keys, int count) {
        for (int i = 0; keys.size() < count; ++i)
            keys.insert(QStringLiteral("KEY%1").arg(i));
        QByteArray text;
        int i = 0;
        for (const QString& key : keys)
            text += Windows1252::encode(QString::number(i++ % 9999) + QLatin1Char('\t') + key +
                                        QStringLiteral("\r\n"));
        QFile out(inputs() + QLatin1Char('/') + name);
        out.open(QIODevice::WriteOnly);
        out.write(text);
    };
    write(QStringLiteral("surnames.txt"), surnames, 5000);
    write(QStringLiteral("givens.txt"), givens, 2000);
    QFile out(inputs() + QStringLiteral("/data.txt"));
    out.open(QIODevice::WriteOnly);
    out.write(data);
}

QString trimmedRight(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

struct Code {
    DATA4* data = nullptr;
    FIELD4* code = nullptr;
    FIELD4* key = nullptr;
    int codeWidth = 0, keyWidth = 0;
};

Code baselineCodeTable(CArboDB& db, int k, const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QStringList lines = Windows1252::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    Code t;
    for (const QString& line : lines) {
        t.codeWidth = std::max<int>(t.codeWidth, int(line.section(QLatin1Char('\t'), 0, 0).size()));
        t.keyWidth = std::max<int>(t.keyWidth, int(line.section(QLatin1Char('\t'), 1, 1).size()));
    }
    const QByteArray name = QFile::encodeName(CSetReferenceByName::TablePath(db, k));
    const FIELD4INFO fields[] = {{"CODE", 'C', (unsigned short)t.codeWidth, 0, 0},
                                 {"KEY", 'C', (unsigned short)t.keyWidth, 0, 0},
                                 {nullptr, 0, 0, 0, 0}};
    const int safety = code4safety(db.cb, 0);
    t.data = d4create(db.cb, name.constData(), fields, nullptr);
    t.code = d4field(t.data, "CODE");
    t.key = d4field(t.data, "KEY");
    for (const QString& line : lines) {
        d4appendStart(t.data, 0);
        d4blank(t.data);
        CodeBase::AssignField(t.code, line.section(QLatin1Char('\t'), 0, 0).leftJustified(t.codeWidth, '_'));
        CodeBase::AssignField(t.key, line.section(QLatin1Char('\t'), 1, 1).toUpper());
        d4append(t.data);
    }
    const TAG4INFO tags[] = {{"BYKEY", "KEY", "", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    i4create(t.data, nullptr, tags);
    code4safety(db.cb, safety);
    d4tagSelect(t.data, d4tag(t.data, "BYKEY"));
    return t;
}

QString baselineSeek(Code& t, const QString& text, const QString& fallback)
{
    if (text.isEmpty() || text.size() > t.keyWidth)
        return fallback;
    const QByteArray key = Windows1252::encode(text.leftJustified(t.keyWidth));
    d4top(t.data);
    if (d4seekN(t.data, key.constData(), short(key.size())) != 0)
        return fallback;
    return CodeBase::FieldString(t.code);
}

qint64 baselineReference(CArboDB& db, bool write)
{
    Code s = baselineCodeTable(db, 0, inputs() + QStringLiteral("/surnames.txt"));
    Code g = baselineCodeTable(db, 1, inputs() + QStringLiteral("/givens.txt"));
    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    DATA4* p = db.GetTable(QStringLiteral("p"));
    FIELD4* perNo = db.GetField(QStringLiteral("p.Per_No"));
    FIELD4* dsid = db.GetField(QStringLiteral("p.DSID"));
    FIELD4* reference = db.GetField(QStringLiteral("p.Reference"));
    CArboDB::SelectTableTag(p, QStringLiteral("REF_ID"));
    CArboNameLoader names;
    names.OpenTable(db, false);
    qint64 changed = 0;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (f4long(dsid) != db.DSID)
            continue;
        const QString stored = trimmedRight(CodeBase::FieldString(reference));
        names.LoadPrimaryName(f4long(perNo));
        const QString sn = names.Surname().toUpper(), gn = names.Given().toUpper();
        const QString value =
            baselineSeek(s, sn, (sn.left(1) + QString(s.codeWidth, '_')).left(s.codeWidth)) +
            baselineSeek(g, gn.section(QLatin1Char(' '), 0, 0),
                         (gn.left(1) + QString(g.codeWidth, '_')).left(g.codeWidth));
        if (trimmedRight(value) == stored)
            continue;
        ++changed;
        if (write)
            CodeBase::AssignField(reference, value);
    }
    db.CloseAllTables();
    d4close(s.data);
    d4close(g.data);
    for (int k : {0, 1}) {
        QFile::remove(CSetReferenceByName::TablePath(db, k));
        QFile::remove(CSetReferenceByName::TablePath(db, k).chopped(4) + QStringLiteral(".cdx"));
    }
    return changed;
}

// Clear (upper false) or upper-case every reference of the data set.
qint64 baselineWalk(CArboDB& db, bool upper, bool write)
{
    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    DATA4* p = db.GetTable(QStringLiteral("p"));
    FIELD4* dsid = db.GetField(QStringLiteral("p.DSID"));
    FIELD4* reference = db.GetField(QStringLiteral("p.Reference"));
    CArboDB::SelectTableTag(p, QStringLiteral("Ref_ID"));
    qint64 changed = 0;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (d4deleted(p) || f4long(dsid) != db.DSID)
            continue;
        const QString old =
            upper ? CodeBase::FieldString(reference) : trimmedRight(CodeBase::FieldString(reference));
        const QString value = upper ? old.toUpper() : QString();
        if (old == value)
            continue;
        ++changed;
        if (write)
            CodeBase::AssignField(reference, value);
    }
    db.CloseAllTables();
    return changed;
}

qint64 baselineFile(CArboDB& db, bool write)
{
    QFile file(inputs() + QStringLiteral("/data.txt"));
    file.open(QIODevice::ReadOnly);
    const QStringList lines =
        Windows1252::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    DATA4* p = db.GetTable(QStringLiteral("p"));
    FIELD4* dsid = db.GetField(QStringLiteral("p.DSID"));
    FIELD4* refId = db.GetField(QStringLiteral("p.Ref_ID"));
    FIELD4* reference = db.GetField(QStringLiteral("p.Reference"));
    CArboDB::SelectTableTag(p, QStringLiteral("Ref_ID"));
    CParseIDValue parser;
    parser.Delimiter = QStringLiteral("\t");
    parser.StripQuotes = true;
    parser.MaxLength = 30;
    qint64 updated = 0;
    for (const QString& line : lines) {
        qint32 id = 0;
        QString value;
        parser.ParseIDValue(line, id, value);
        for (int rc = d4seekDouble(p, id); rc == 0 && !d4eof(p) && f4long(refId) == id;
             rc = d4seekNextDouble(p, id)) {
            if (f4long(dsid) != db.DSID)
                continue;
            (void)trimmedRight(CodeBase::FieldString(reference));
            if (write)
                CodeBase::AssignField(reference, value);
            ++updated;
            break;
        }
    }
    db.CloseAllTables();
    return updated;
}

BenchCompare::Prepare fieldRun(int tool, bool logOnly)
{
    return BenchCompare::onCopies([tool, logOnly](FakeWindow& w, bool isTool) -> BenchCompare::Timed {
        w.logOnly = logOnly;
        w.questions.answers = {IUserQuestions::OK};
        const CSPFData* reference = w.personFields.Find(QStringLiteral("Reference"));
        // Clear and UpperCase start from references set by the
        // data file, so that every person is written.
        if (tool == 1 || tool == 2)
            baselineFile(w.Project(), true);
        return [=, &w, engine = !isTool]() -> qint64 {
            qint64 count = 0;
            CArboDB& db = w.Project();
            if (engine) {
                count = tool == 0   ? baselineReference(db, !logOnly)
                        : tool == 3 ? baselineFile(db, !logOnly)
                                    : baselineWalk(db, tool == 2, !logOnly);
            } else if (tool == 0) {
                CSetReferenceByName t(w);
                CSetReferenceByName::Options o;
                o.SurnameFile = inputs() + QStringLiteral("/surnames.txt");
                o.GivenFile = inputs() + QStringLiteral("/givens.txt");
                t.Run(o);
                count = t.Changed;
            } else if (tool == 3) {
                CSetPersonField t(w);
                t.RunFromFile(*reference, inputs() + QStringLiteral("/data.txt"), true);
                count = t.FieldsUpdated;
            } else {
                CSetPersonField t(w);
                if (tool == 1)
                    t.SetValue(*reference, true);
                else
                    t.SetCase(*reference, false);
                count = t.FieldsSet;
            }
            return count;
        };
    });
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForComparisons);
    BenchProject::shared().folder();
    writeInputs();
    ToolTable::run(BenchOptions::rounds(3),
                   {QStringLiteral("Set Reference by Name"), QStringLiteral("Clear Field"),
                    QStringLiteral("UpperCase Field"), QStringLiteral("Set Field from File")},
                   fieldRun, 22);
    return 0;
}
