/*
 * Keeps nine answers in slots 1 to 9 of a ten-slot array, with slot 0 unused, from Remember after
 * one run to Preload before the next.
 */
#include "tools/rules/CUserVariableStore.h"

#include "tools/rules/CRulesEngine.h"

QString CUserVariableStore::Value(int n) const
{
    return n >= 1 && n <= kCount ? m_values[n] : QString();
}

void CUserVariableStore::SetValue(int n, const QString& value)
{
    if (n >= 1 && n <= kCount)
        m_values[n] = value;
}

void CUserVariableStore::Preload(CRulesEngine& engine) const
{
    if (engine.Mode() != Mode)
        return;
    // A count of 0, as Forget leaves it, gives the engine nothing.
    for (int n = 1; n <= ValueCount && n <= kCount; ++n)
        engine.SetUserVariableValue(n, m_values[n]);
}

void CUserVariableStore::Remember(const CRulesEngine& engine)
{
    for (int n = 1; n <= kCount; ++n)
        m_values[n] = engine.UserVariableValue(n);
    ValueCount = kCount;
    Mode = qint16(engine.Mode());
}
