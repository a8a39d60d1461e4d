#pragma once

#include <QString>

#include <array>

// The answers to the user variables of the part-editing rules, kept by the
// main window from one run to the next: the three part-editing tools propose
// them again when a run of the same mode asks anew. Empty and 0 when the
// program starts.
struct UserVariableStore {
    // Values of the variables 1 to 9 (element 0 unused).
    std::array<QString, 10> Values;
    // How many values are remembered (0: none is proposed).
    qint32 ValueCount = 0;
    // The mode of the run that stored them (0 names, 1 places, 2 citations).
    qint16 Mode = 0;
};
