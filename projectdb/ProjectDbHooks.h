#pragma once

#include "projectdb/ChooseDataSet.h"

#include <QString>
#include <functional>

class ArbouError;

// What the project database shows its user when a caller has not replaced
// the hook of the object at hand (CArboDB::ShowErrorMessage,
// CArboTagTypes::ShowMessage, the question of ChooseDataSet). This layer has
// no windows, so the defaults only report: an error becomes
// Module1::LastErrorText and a warning, a message a warning, and a data set
// question is cancelled (-1). ProjectDbDialogs::Install points them at the
// program's boxes and dialogs at start-up.
namespace ProjectDbHooks
{

std::function<void(const ArbouError&)>& ShowErrorMessage();
std::function<void(const QString&)>& ShowMessage();
Arbo_Utilities::DataSetQuestion& AskDataSet();

// Puts the three defaults above back (tests that installed the dialogs).
void Reset();

} // namespace ProjectDbHooks
