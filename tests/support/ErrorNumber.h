#pragma once

#include "core/ArbouError.h"

#include <functional>

// The number of the ArbouError an action raises; 0 when it raises none.
inline int ErrorNumberOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ArbouError& e) {
        return e.number();
    }
    return 0;
}
