#pragma once

class CRulesEngine;
struct UserVariableStore;

// The user-variable answers of the part-editing rules outlive a run: the
// main window keeps them (UserVariableStore, handed out through the window's
// services) and a run of a tool of the same mode offers them again as the
// defaults of its questions.
namespace RuleVariables
{

// Right before compiling: when the engine's mode is the stored mode, gives it
// values 1 to the stored count.
void Preload(const UserVariableStore& store, CRulesEngine& engine);
// After a successful compile: keeps all nine values of the engine, the count
// 9 and the engine's mode.
void Remember(UserVariableStore& store, const CRulesEngine& engine);
// Confirming a rule set in the rules editor: nothing is offered again.
void Forget(UserVariableStore& store);

} // namespace RuleVariables
