/*
 * Carries answers between runs in a store the caller owns: Remember fills it from one engine,
 * Preload copies it into the next engine of equal mode, and Forget zeroes only the count, leaving
 * the old values unoffered.
 */
#include "tools/rules/RuleVariables.h"

#include "tools/common/UserVariableStore.h"
#include "tools/rules/CRulesEngine.h"

namespace RuleVariables
{

namespace
{
constexpr int kCount = 9;
}

void Preload(const UserVariableStore& store, CRulesEngine& engine)
{
    if (engine.Mode() != store.Mode)
        return;
    for (int n = 1; n <= store.ValueCount && n <= kCount; ++n)
        engine.SetUserVariableValue(n, store.Values[size_t(n)]);
}

void Remember(UserVariableStore& store, const CRulesEngine& engine)
{
    for (int n = 1; n <= kCount; ++n)
        store.Values[size_t(n)] = engine.UserVariableValue(n);
    store.ValueCount = kCount;
    store.Mode = qint16(engine.Mode());
}

void Forget(UserVariableStore& store)
{
    store.ValueCount = 0;
}

} // namespace RuleVariables
