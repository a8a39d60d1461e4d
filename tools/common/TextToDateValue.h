#pragma once

#include <QString>

class CDateParser;

// A date typed as free text in its stored form: a regular value when the
// parser reads the text as a regular date (a dual year stored as its later
// year with the dual-year flag set), otherwise "0" followed by the text,
// neither trimmed nor cut (callers cut it to their field). It never raises:
// every error of the parser, and a date whose parts do not fit a stored
// value, gives the irregular form.
QString TextToDateValue(CDateParser& parser, const QString& text);
