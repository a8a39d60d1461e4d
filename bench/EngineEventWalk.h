#pragma once

// The engine-only baseline the loader benchmarks compare with: every event
// of persons 1 to persons read the way the event loader reads it, by the
// participant table's person tag, each participant row with its event row.

#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbApi.h"
#include "projectdb/CArboDB.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <vector>

// The participant table "e" and the event table "g" must be open in db.
// Selects their tags; the walk returns the participant rows read.
class EngineEventWalk
{
  public:
    explicit EngineEventWalk(CArboDB& db)
        : m_e(db.GetTable(QStringLiteral("e"))), m_g(db.GetTable(QStringLiteral("g"))),
          m_gnum(d4field(m_e, "GNUM"))
    {
        for (const char* name : {"EPER", "GNUM", "WSENTENCE", "PRIMARY", "ROLE"})
            m_eFields.push_back(d4field(m_e, name));
        for (const char* name : {"ETYPE", "PER1", "PER2", "EDATE", "SRTDATE", "EFOOT"})
            m_gFields.push_back(d4field(m_g, name));
        CArboDB::SelectTableTag(m_e, QStringLiteral("EvByPer"));
        CArboDB::SelectTableTag(m_g, QStringLiteral("ByRecNo"));
    }

    qint64 walk(qint32 persons)
    {
        qint64 rows = 0;
        for (qint32 p = 1; p <= persons; ++p) {
            for (int rc = d4seekDouble(m_e, p); rc == 0; rc = d4seekNextDouble(m_e, p)) {
                if (d4deleted(m_e))
                    continue;
                for (FIELD4* f : m_eFields)
                    benchmark::DoNotOptimize(CodeBase::MemoString(f));
                const double event = double(f4long(m_gnum));
                for (int grc = d4seekDouble(m_g, event); grc == 0; grc = d4seekNextDouble(m_g, event)) {
                    if (d4deleted(m_g))
                        continue;
                    for (FIELD4* f : m_gFields)
                        benchmark::DoNotOptimize(CodeBase::MemoString(f));
                    break;
                }
                ++rows;
            }
        }
        return rows;
    }

  private:
    DATA4* m_e;
    DATA4* m_g;
    FIELD4* m_gnum;
    std::vector<FIELD4*> m_eFields;
    std::vector<FIELD4*> m_gFields;
};
