/*
 * Fills a LocaleSettings from Qt's system and default locales and from the C library's current
 * numeric locale, so the result reflects the process's locale state at the moment of the call.
 */
#include "checker/LocaleSettings.h"

#include "core/CFloatNoLocale.h"

#include <clocale>

namespace
{

LocaleSettings::Locale fromQLocale(const QLocale& locale)
{
    return {CFloatNoLocale(locale).ThreadLCID(), locale.decimalPoint(), locale.groupSeparator()};
}

} // namespace

LocaleSettings LocaleSettings::FromSystem()
{
    LocaleSettings settings;
    settings.system = fromQLocale(QLocale::system());
    settings.user = fromQLocale(QLocale());
    settings.userDefault = settings.user;
    settings.userDefault.lcid = UserDefaultLcid;

    // A null second argument queries the name without changing the locale. Cutting at the first
    // dot drops the encoding, so "de_DE.UTF-8" becomes "de_DE".
    const char* name = std::setlocale(LC_NUMERIC, nullptr);
    QString localeName = name ? QString::fromLocal8Bit(name) : QString();
    localeName = localeName.section(QLatin1Char('.'), 0, 0);
    const QLocale threadLocale(
        localeName.isEmpty() || localeName == QStringLiteral("POSIX") ? QStringLiteral("C") : localeName);
    settings.thread.lcid = CFloatNoLocale(threadLocale).ThreadLCID();
    if (const std::lconv* conv = std::localeconv()) {
        settings.thread.decimal = QString::fromLocal8Bit(conv->decimal_point);
        settings.thread.thousand = QString::fromLocal8Bit(conv->thousands_sep);
    }
    settings.userLocale = QLocale();
    return settings;
}
