#pragma once

#include <string>

// The value of an xBase expression. Character values are Windows-1252
// bytes; dates are "YYYYMMDD" text (8 blanks for an empty date).
struct XbValue {
    enum class Type { Character, Numeric, Date, Logical };

    Type type = Type::Character;
    std::string text;  // Character and Date
    double number = 0; // Numeric
    bool logical = false;
};
