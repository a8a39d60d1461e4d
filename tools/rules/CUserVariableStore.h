#pragma once

#include <QString>

#include <array>

class CRulesEngine;

// The answers given to the user variables of the part-editing rules, kept
// from one run to the next: the nine values, how many of them a run offers
// again, and the mode of the run that stored them. The main window owns one
// for as long as the program runs; a run of a tool of the same mode offers
// the stored answers as the defaults of its questions.
class CUserVariableStore
{
  public:
    static constexpr int kCount = 9;

    // Values 1 to 9; other numbers read as "" and are ignored when set.
    QString Value(int n) const;
    void SetValue(int n, const QString& value);
    qint32 ValueCount = 0;
    qint16 Mode = 0;

    // Right before compiling: when the engine's mode is the stored mode,
    // gives it values 1 to ValueCount.
    void Preload(CRulesEngine& engine) const;
    // After a successful compile: keeps all nine values of the engine, the
    // count 9 and the engine's mode.
    void Remember(const CRulesEngine& engine);
    // Confirming a rule set in the rules editor: nothing is offered again.
    void Forget() { ValueCount = 0; }

  private:
    std::array<QString, kCount + 1> m_values;
};
