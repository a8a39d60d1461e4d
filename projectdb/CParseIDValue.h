#pragma once

#include <QString>
#include <QtGlobal>

// Splits one IDValueLine of an input file: a record ID, the delimiter and a
// value; a further delimiter and anything behind it is ignored. Both parts
// are trimmed of blanks and, with StripQuotes, lose enclosing double or
// single quotes. Nothing is kept between lines.
class CParseIDValue
{
  public:
    // Separates ID and value, matched case-sensitively.
    QString Delimiter;
    bool StripQuotes = false;
    // The longest value accepted, in characters; with 0 only empty values pass.
    qint16 MaxLength = 0;
    // Free for the caller; the class neither sets nor reads it.
    qint16 ErrorNumber = 0;

    // Sets id and value from one line. An empty line gives 0 and "". Errors
    // (no source of their own):
    // - 13 for an ID that is not a number (the empty one included), 6 for
    //   one outside the 32-bit range;
    // - 321 "No trailing quote" for a part with an opening quote only, and 5
    //   for a part that is one quote character alone (with StripQuotes);
    // - 6 "Field value exceeds maximum field length" for a value longer than
    //   MaxLength; id and value are set all the same.
    void ParseIDValue(const QString& line, qint32& id, QString& value) const;

  private:
    QString CleanPart(const QString& part) const;
};
