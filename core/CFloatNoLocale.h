#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

// Converts between floating-point values and USNumberText ("." decimal
// separator, "," thousands separator, as "1,234.5" or "-33.8675"), whatever
// separators the user's locale has. Stored latitudes and longitudes depend on
// it.
//
// The locale's separators are read once, at construction, from the number
// formatting the rest of the program uses (VbFormat::Format). A locale that
// groups no digits has no thousands separator: ThreadThousand is then empty,
// and "," in USNumberText is simply dropped when parsing.
class CFloatNoLocale
{
  public:
    explicit CFloatNoLocale(const QLocale& locale = QLocale::system());

    // True when the thousands separator is not "," or the decimal separator is not ".".
    bool ConvertToUS() const { return m_convertToUS; }
    // The text between the digits of 1.1 formatted "0.0".
    QString ThreadDecimal() const { return m_decimal; }
    // The text between "1" and "234" of 1234 formatted "#,##0"; empty when
    // the locale writes no separator.
    QString ThreadThousand() const { return m_thousand; }
    // The Windows locale identifier of the locale; 4096 (the system's
    // "custom, unspecified") for a locale without one.
    qint32 ThreadLCID() const { return m_lcid; }

    // The value of USNumberText. Raises 13 (type mismatch) for text that is
    // not a number, 6 (overflow) for a value beyond the target type.
    double ParseDouble(const QString& text) const;
    float ParseSingle(const QString& text) const;
    // The value formatted with a numeric picture, as USNumberText.
    QString FormatDouble(double value, const QString& picture) const;
    QString FormatSingle(float value, const QString& picture) const;
    // The value as the run time's general conversion writes it (up to 15
    // significant digits, no grouping, an exponent only for very large or
    // small values), as USNumberText.
    QString FormatGeneral(double value) const;

    // USNumberText to the locale's notation, and back.
    QString USToLocale(const QString& text) const;
    QString LocaleToUS(const QString& text) const;

  private:
    // The locale's own text-to-number conversion with the separators read at
    // construction: thousands separators are ignored wherever they stand.
    double parseLocaleNumber(const QString& text) const;

    QLocale m_locale;
    QString m_decimal;
    QString m_thousand;
    bool m_convertToUS = false;
    qint32 m_lcid = 0;
};
