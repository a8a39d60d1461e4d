/*
 * Reads and writes a person's names straight through the database engine. A name is one row in N
 * plus one row in NPV for each non-blank part, which points by UID to the text in ND, where equal
 * texts share a row. Reading goes from N through NPV to ND, and writing turns each text into a UID
 * before it adds the NPV row. N is open twice, so a row can be found by record number without
 * moving the cursor that walks a person's names. New record numbers and UIDs come from counters
 * read when the object is built.
 */
#pragma once

// The name tables (N, NPV, ND) read and written with the engine alone: the
// baseline of the name benchmarks.

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "values/CArboDate.h"

#include <QString>
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <vector>

using Parts = std::array<QString, 9>;
struct Name {
    qint32 recNo = 0, type = 0, style = 0;
    bool primary = false;
    // Part type t is kept at index t - 1, so type 1 is parts[0] and type 9 is parts[8].
    Parts parts;
};

// The name tables with the engine alone.
class EngineNames
{
  public:
    explicit EngineNames(CArboDB& db) : m_db(db)
    {
        db.OpenTable(QStringLiteral("N"), QStringLiteral("bn"));
        db.OpenTable(QStringLiteral("N"), QStringLiteral("bnu"));
        db.OpenTable(QStringLiteral("NPV"), QStringLiteral("bpv"));
        db.OpenTable(QStringLiteral("ND"), QStringLiteral("bnd"));
        n = db.GetTable(QStringLiteral("bn"));
        nu = db.GetTable(QStringLiteral("bnu"));
        pv = db.GetTable(QStringLiteral("bpv"));
        nd = db.GetTable(QStringLiteral("bnd"));
        CArboDB::SelectTableTag(n, QStringLiteral("ByNPer"));
        CArboDB::SelectTableTag(nu, QStringLiteral("ByRecNo"));
        CArboDB::SelectTableTag(pv, QStringLiteral("RecNo"));
        for (const char* f : {"NPER",    "ALTYPE",  "PRIMARY",    "RECNO",      "STYLEID",    "DSID",
                              "NDATE",   "SRTDATE", "INFG",       "INFS",       "NNOTE",      "SENTENCE",
                              "SURID",   "GIVID",   "SRNAMESORT", "GVNAMESORT", "SRNAMEDISP", "SNDXSURN",
                              "SNDXGVN", "PBIRTH",  "PDEATH",     "PREF_ID"}) {
            nf[f] = d4field(n, f);
            uf[f] = d4field(nu, f);
        }
        pvRecNo = d4field(pv, "RECNO");
        pvUid = d4field(pv, "UID");
        pvType = d4field(pv, "TYPE");
        pvDsid = d4field(pv, "DSID");
        pvId = d4field(pv, "ID");
        ndUid = d4field(nd, "UID");
        ndValue = d4field(nd, "VALUE");
        ds = db.DSID;
        CArboDB::SelectTableTag(nu, QStringLiteral("ByRecNo"));
        // The last row carries the highest RECNO only while the ByRecNo tag is selected. An empty
        // table gives 0, so the first name added gets 1.
        lastRecNo = d4bottom(nu) == 0 ? qint32(f4long(uf["RECNO"])) : 0;
        CArboDB::SelectTableTag(nd, QStringLiteral("UID"));
        lastUid = d4bottom(nd) == 0 ? qint32(f4long(ndUid)) : 0;
    }

    // The parts of the name row the cursor is on.
    void readParts(qint32 recNo, Parts& parts)
    {
        for (QString& p : parts)
            p.clear();
        // uidOf leaves nd on the ByValue tag, and the seeks below look up numbers.
        CArboDB::SelectTableTag(nd, QStringLiteral("UID"));
        for (int rc = d4seekDouble(pv, recNo); rc == 0; rc = d4seekNextDouble(pv, recNo)) {
            if (d4deleted(pv))
                continue;
            const long type = f4long(pvType);
            // A type outside 1 to 9 would index past the array, and a UID that ND lacks has no
            // text, so both are skipped.
            if (type < 1 || type > 9 || d4seekDouble(nd, double(f4long(pvUid))) != 0)
                continue;
            parts[size_t(type - 1)] = CodeBase::MemoString(ndValue);
        }
    }
    // f must be the field map of the table whose cursor is on the row: nf for n, uf for nu. The
    // memo fields are read and dropped so that their cost is counted.
    Name readRow(DATA4* t, std::map<std::string, FIELD4*>& f)
    {
        Name name;
        name.recNo = qint32(f4long(f["RECNO"]));
        name.type = qint32(f4long(f["ALTYPE"]));
        name.style = qint32(f4long(f["STYLEID"]));
        name.primary = f4true(f["PRIMARY"]);
        for (const char* memo : {"NNOTE", "SENTENCE", "NDATE", "SRTDATE"})
            benchmark::DoNotOptimize(CodeBase::MemoString(f[memo]));
        (void)t;
        readParts(name.recNo, name.parts);
        return name;
    }
    // The person's names of the data set, the primary one first.
    std::vector<Name> personNames(qint32 perNo)
    {
        std::vector<Name> names;
        for (int rc = d4seekDouble(n, perNo); rc == 0; rc = d4seekNextDouble(n, perNo)) {
            if (d4deleted(n) || f4long(nf["DSID"]) != ds)
                continue;
            Name name = readRow(n, nf);
            // Rows A, B (primary), C come out as B, A, C.
            if (name.primary)
                names.insert(names.begin(), std::move(name));
            else
                names.push_back(std::move(name));
        }
        return names;
    }
    // Returns false and leaves name untouched when the data set has no undeleted row with this
    // number.
    bool loadName(qint32 recNo, Name& name)
    {
        for (int rc = d4seekDouble(nu, recNo); rc == 0; rc = d4seekNextDouble(nu, recNo))
            if (!d4deleted(nu) && f4long(uf["DSID"]) == ds) {
                name = readRow(nu, uf);
                return true;
            }
        return false;
    }

    // Finds the UID of a text, ignoring case, or appends a new ND row for it. It leaves nd on the
    // ByValue tag.
    qint32 uidOf(const QString& value)
    {
        CArboDB::SelectTableTag(nd, QStringLiteral("ByValue"));
        const QByteArray key = value.leftJustified(100, QLatin1Char(' '), true).toLatin1();
        // The key holds 100 characters at most, so longer texts with the same start share it.
        // Comparing the full value tells them apart.
        for (int rc = d4seek(nd, key.constData()); rc == 0; rc = d4seekNext(nd, key.constData()))
            if (!d4deleted(nd) && CodeBase::MemoString(ndValue).compare(value, Qt::CaseInsensitive) == 0)
                return qint32(f4long(ndUid));
        d4appendStart(nd, 0);
        d4blank(nd);
        f4assignLong(ndUid, ++lastUid);
        CodeBase::AssignField(ndValue, value);
        d4append(nd);
        return lastUid;
    }
    void writeParts(qint32 recNo, const Parts& parts)
    {
        std::vector<long> old;
        for (int rc = d4seekDouble(pv, recNo); rc == 0; rc = d4seekNextDouble(pv, recNo))
            if (!d4deleted(pv))
                old.push_back(d4recNoLow(pv));
        // The record numbers are collected first, because d4go and d4delete would disturb the seek
        // loop that finds them.
        for (long r : old) {
            d4go(pv, r);
            d4delete(pv);
            d4flush(pv);
        }
        for (int i = 0; i < 9; ++i) {
            const QString value = parts[size_t(i)].trimmed();
            if (value.isEmpty())
                continue;
            const qint32 uid = uidOf(value);
            d4appendStart(pv, 0);
            d4blank(pv);
            f4assignLong(pvRecNo, recNo);
            f4assignLong(pvDsid, ds);
            f4assignLong(pvUid, uid);
            f4assignLong(pvType, i + 1);
            f4assignLong(pvId, 0);
            d4append(pv);
        }
    }
    // Writes the sort and display names derived from the parts. A style of 0 keeps the stored
    // STYLEID.
    void writeRow(qint32 recNo, const Parts& parts, qint32 style = 0)
    {
        if (d4seekDouble(nu, recNo) != 0)
            return;
        if (style > 0)
            f4assignLong(uf["STYLEID"], style);
        f4assignLong(uf["SURID"], 0);
        f4assignLong(uf["GIVID"], 0);
        // With parts[7] "Smith" and parts[8] "John" the two sort names become "SMITH, JOHN" and
        // "JOHN SMITH".
        CodeBase::AssignField(uf["SRNAMESORT"],
                              parts[7].toUpper() + QStringLiteral(", ") + parts[8].toUpper());
        CodeBase::AssignField(uf["GVNAMESORT"], parts[8].toUpper() + QLatin1Char(' ') + parts[7].toUpper());
        CodeBase::AssignField(uf["SRNAMEDISP"], parts[4] + QStringLiteral(", ") + parts[2]);
        d4flush(nu);
    }
    void addName(qint32 perNo, qint32 type, qint32 style, const Parts& parts)
    {
        const qint32 recNo = ++lastRecNo;
        d4appendStart(n, 0);
        d4blank(n);
        f4assignLong(nf["NPER"], perNo);
        f4assignLong(nf["ALTYPE"], type);
        f4assignLong(nf["DSID"], ds);
        f4assignLong(nf["STYLEID"], style);
        f4assignLong(nf["RECNO"], recNo);
        CodeBase::AssignField(nf["NDATE"], CArboDate::EmptyDate);
        CodeBase::AssignField(nf["SRTDATE"], CArboDate::EmptyDate);
        d4append(n);
        // The row must be appended by now, since writeRow finds it again through nu by its record
        // number.
        writeParts(recNo, parts);
        writeRow(recNo, parts);
    }

    CArboDB& m_db;
    DATA4 *n, *nu, *pv, *nd;
    std::map<std::string, FIELD4*> nf, uf;
    FIELD4 *pvRecNo, *pvUid, *pvType, *pvDsid, *pvId, *ndUid, *ndValue;
    qint32 ds = 0, lastRecNo = 0, lastUid = 0;
};
