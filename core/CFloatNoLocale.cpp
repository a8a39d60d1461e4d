#include "core/CFloatNoLocale.h"

#include "core/ArbouError.h"
#include "core/VbFormat.h"

#include <cmath>
#include <limits>

namespace
{
// Never part of a number, so it can hold the decimal separator's place while
// the thousands separators are swapped.
const QString kPlaceholder = QStringLiteral("\t");

// Replaces every occurrence, exact comparison; an empty `find` replaces nothing.
QString replaceAll(QString text, const QString& find, const QString& replacement)
{
    if (!find.isEmpty())
        text.replace(find, replacement, Qt::CaseSensitive);
    return text;
}

// The text that `formatted` holds between a known leading and trailing digit run.
QString between(const QString& formatted, const QString& head, const QString& tail)
{
    if (!formatted.startsWith(head) || !formatted.endsWith(tail) ||
        formatted.size() < head.size() + tail.size())
        return QString();
    return formatted.mid(head.size(), formatted.size() - head.size() - tail.size());
}

qint32 windowsLocaleId(const QLocale& locale)
{
    struct Entry {
        QLocale::Language language;
        QLocale::Territory territory;
        qint32 lcid;
    };
    static const Entry kKnown[] = {
        {QLocale::English, QLocale::UnitedStates, 0x0409},
        {QLocale::English, QLocale::UnitedKingdom, 0x0809},
        {QLocale::English, QLocale::Australia, 0x0C09},
        {QLocale::English, QLocale::Canada, 0x1009},
        {QLocale::English, QLocale::NewZealand, 0x1409},
        {QLocale::English, QLocale::Ireland, 0x1809},
        {QLocale::English, QLocale::SouthAfrica, 0x1C09},
        {QLocale::German, QLocale::Germany, 0x0407},
        {QLocale::German, QLocale::Switzerland, 0x0807},
        {QLocale::German, QLocale::Austria, 0x0C07},
        {QLocale::French, QLocale::France, 0x040C},
        {QLocale::French, QLocale::Belgium, 0x080C},
        {QLocale::French, QLocale::Canada, 0x0C0C},
        {QLocale::French, QLocale::Switzerland, 0x100C},
        {QLocale::Dutch, QLocale::Netherlands, 0x0413},
        {QLocale::Dutch, QLocale::Belgium, 0x0813},
        {QLocale::Italian, QLocale::Italy, 0x0410},
        {QLocale::Spanish, QLocale::Spain, 0x0C0A},
        {QLocale::Spanish, QLocale::Mexico, 0x080A},
        {QLocale::Portuguese, QLocale::Brazil, 0x0416},
        {QLocale::Portuguese, QLocale::Portugal, 0x0816},
        {QLocale::Swedish, QLocale::Sweden, 0x041D},
        {QLocale::Danish, QLocale::Denmark, 0x0406},
        {QLocale::NorwegianBokmal, QLocale::Norway, 0x0414},
        {QLocale::Finnish, QLocale::Finland, 0x040B},
        {QLocale::Polish, QLocale::Poland, 0x0415},
        {QLocale::Czech, QLocale::CzechRepublic, 0x0405},
        {QLocale::Hungarian, QLocale::Hungary, 0x040E},
        {QLocale::Russian, QLocale::Russia, 0x0419},
        {QLocale::Japanese, QLocale::Japan, 0x0411},
    };
    for (const Entry& e : kKnown) {
        if (e.language == locale.language() && e.territory == locale.territory())
            return e.lcid;
    }
    if (locale.language() == QLocale::C)
        return 0x007F; // the invariant locale
    return 0x1000;
}
} // namespace

CFloatNoLocale::CFloatNoLocale(const QLocale& locale) : m_locale(locale)
{
    // Cut out of formatted samples rather than taken as "the second
    // character": a locale that writes 1234 without a separator would
    // otherwise yield the digit "2" as its separator and turn every 2 of a
    // number into ",".
    m_decimal = between(VbFormat::Format(1.1, QStringLiteral("0.0"), locale), QStringLiteral("1"),
                        QStringLiteral("1"));
    if (m_decimal.isEmpty())
        m_decimal = QStringLiteral(".");
    m_thousand = between(VbFormat::Format(qint64(1234), QStringLiteral("#,##0"), locale), QStringLiteral("1"),
                         QStringLiteral("234"));
    m_convertToUS = m_thousand != QStringLiteral(",") || m_decimal != QStringLiteral(".");
    m_lcid = windowsLocaleId(locale);
}

QString CFloatNoLocale::USToLocale(const QString& text) const
{
    QString s = replaceAll(text, QStringLiteral("."), kPlaceholder);
    s = replaceAll(s, QStringLiteral(","), m_thousand);
    return replaceAll(s, kPlaceholder, m_decimal);
}

QString CFloatNoLocale::LocaleToUS(const QString& text) const
{
    QString s = replaceAll(text, m_decimal, kPlaceholder);
    s = replaceAll(s, m_thousand, QStringLiteral(","));
    return replaceAll(s, kPlaceholder, QStringLiteral("."));
}

double CFloatNoLocale::parseLocaleNumber(const QString& text) const
{
    QString s = replaceAll(text, m_thousand, QString());
    s = replaceAll(s, m_decimal, QStringLiteral("."));
    s = s.trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(s, &ok);
    if (ok && std::isfinite(value))
        return value;
    // The conversion refuses a number beyond the double range (answering an
    // infinity) as it refuses text that is no number; "inf" and "nan" are no
    // numbers here.
    if (!ok && std::isinf(value))
        RunTimeError::raise(RunTimeError::Overflow);
    RunTimeError::raise(RunTimeError::TypeMismatch);
}

double CFloatNoLocale::ParseDouble(const QString& text) const
{
    return parseLocaleNumber(m_convertToUS ? USToLocale(text) : text);
}

float CFloatNoLocale::ParseSingle(const QString& text) const
{
    const double value = ParseDouble(text);
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        RunTimeError::raise(RunTimeError::Overflow);
    return static_cast<float>(value);
}

QString CFloatNoLocale::FormatDouble(double value, const QString& picture) const
{
    const QString formatted = VbFormat::Format(value, picture, m_locale);
    return m_convertToUS ? LocaleToUS(formatted) : formatted;
}

QString CFloatNoLocale::FormatSingle(float value, const QString& picture) const
{
    // A single carries about seven significant digits; formatting its exact
    // binary value would show noise digits (0.1 as 0.100000001).
    const double shown = QString::number(static_cast<double>(value), 'g', 7).toDouble();
    return FormatDouble(shown, picture);
}

QString CFloatNoLocale::FormatGeneral(double value) const
{
    // QString::number never uses the locale: "." whatever the user's
    // settings, which is USNumberText already.
    return QString::number(value, 'g', 15).toUpper();
}
