#pragma once

#include "core/ArbouError.h"

// The program's error for the exception being handled, so that one handler
// can show and log whatever escaped a run: an ArbouError as it is, running
// out of memory as run-time error 7, any other exception as error 51
// "Internal error" with what it says of itself. Call only inside a catch
// block.
namespace CaughtError
{

ArbouError Current(const QString& source);

} // namespace CaughtError
