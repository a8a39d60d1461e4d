#include "projectdb/CArboCrossIndex.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"
#include "projectdb/CArboDB.h"

#include <new>

struct CArboCrossIndex::LoadPlan {
    QString suffix;
    QString tag;
    QString keyField;
    QString valueField; // empty for the living load
    bool valueOptional = false;
    bool living = false;
    enum DataSetTest { Always, WhenFieldExists, Never } dataSetTest = Always;
};

void CArboCrossIndex::LoadPerNoToRefID(CArboDB& db)
{
    // Person tables before version 5 have no data sets: every person is the
    // current data set's, as for the living flags below.
    load(db, LoadPlan{QStringLiteral("$"), db.PersonTablePerNoIndex, QStringLiteral("Per_No"),
                      QStringLiteral("Ref_ID"), false, false,
                      db.VersionMajor > 4 ? LoadPlan::Always : LoadPlan::Never});
}

void CArboCrossIndex::LoadRefIDToMajNum(CArboDB& db)
{
    load(db, LoadPlan{QStringLiteral("M"), QStringLiteral("BYREFID"), QStringLiteral("Ref_ID"),
                      QStringLiteral("MajNum"), false, false, LoadPlan::Always});
}

void CArboCrossIndex::LoadMajNumToRefID(CArboDB& db)
{
    load(db, LoadPlan{QStringLiteral("M"), QStringLiteral("MJBYNUM"), QStringLiteral("MajNum"),
                      QStringLiteral("Ref_ID"), true, false, LoadPlan::WhenFieldExists});
}

void CArboCrossIndex::LoadPerNoToLiving(CArboDB& db)
{
    load(db, LoadPlan{QStringLiteral("$"), db.PersonTablePerNoIndex, QStringLiteral("Per_No"), QString(),
                      false, true, db.VersionMajor > 4 ? LoadPlan::Always : LoadPlan::Never});
}

void CArboCrossIndex::load(CArboDB& db, const LoadPlan& plan)
{
    const QString alias = db.NewAlias() + QLatin1Char('.');
    db.OpenTable(plan.suffix, alias);
    DATA4* data = db.GetTable(alias);

    FIELD4* keyField = db.GetField(alias + plan.keyField);
    FIELD4* valueField = nullptr;
    FIELD4* livingField = nullptr;
    if (plan.living)
        livingField = db.GetField(alias + QStringLiteral("Living"));
    else if (plan.valueOptional)
        valueField = db.GetFieldIfExists(alias + plan.valueField);
    else
        valueField = db.GetField(alias + plan.valueField);
    FIELD4* dataSetField = nullptr;
    if (plan.dataSetTest == LoadPlan::Always)
        dataSetField = db.GetField(alias + QStringLiteral("DSID"));
    else if (plan.dataSetTest == LoadPlan::WhenFieldExists)
        dataSetField = db.GetFieldIfExists(alias + QStringLiteral("DSID"));
    const qint32 dataSet = db.DSID;

    CArboDB::SelectTableTag(data, plan.tag);
    qint32 high = 0;
    if (db.GoToLast(data))
        high = qint32(f4long(keyField));
    HighValue = qMax(0, high);
    Records = 0;
    try {
        if (plan.living)
            m_living.assign(size_t(HighValue) + 1, false);
        else
            m_numbers.assign(size_t(HighValue) + 1, 0);
    } catch (const std::bad_alloc&) {
        // A damaged key field can name a number far beyond any real table.
        RunTimeError::raise(RunTimeError::OutOfMemory);
    }

    int rc = d4top(data);
    for (; rc == 0; rc = d4skip(data, 1)) {
        if (d4deleted(data))
            continue;
        if (dataSetField && f4long(dataSetField) != dataSet)
            continue;
        const qint32 key = qint32(f4long(keyField));
        // A key outside the array (a negative key, or one above the last key
        // of the tag) would be looked up as "no such record" ever after.
        if (key < 0 || key > HighValue)
            RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
        if (plan.living) {
            const char* bytes = f4ptr(livingField);
            const unsigned long width = f4len_v(livingField);
            m_living[size_t(key)] = !(width == 1 && bytes && bytes[0] == 'N');
        } else {
            m_numbers[size_t(key)] = valueField ? qint32(f4long(valueField)) : key;
        }
        ++Records;
    }
    // A walk cut short would leave the rest of the keys looked up as
    // "no such record".
    db.CheckWalkEnd(rc, data);
    if (plan.living)
        m_living[0] = false;
    db.CloseTable(alias);
}

qint32 CArboCrossIndex::Lookup(qint32 key) const
{
    if (key > HighValue)
        return 0;
    if (key < 0 || size_t(key) >= m_numbers.size())
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return m_numbers[size_t(key)];
}

bool CArboCrossIndex::LookupFlag(qint32 key) const
{
    if (key > HighValue)
        return false;
    if (key < 0 || size_t(key) >= m_living.size())
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return m_living[size_t(key)];
}
