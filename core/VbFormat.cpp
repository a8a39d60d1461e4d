#include "core/VbFormat.h"
