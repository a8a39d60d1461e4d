#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

// The locale information the checker's number-format test reports: for each
// of the four locales of the Windows model (system, user, user default,
// thread) its identifier and its decimal and thousands separators, and the
// locale numbers are shown and parsed in. Read from this system by
// FromSystem; tests build their own.
struct LocaleSettings {
    struct Locale {
        qint32 lcid = 0;
        QString decimal;
        QString thousand;
    };

    static constexpr qint32 UserDefaultLcid = 1024;

    Locale system;
    Locale user;
    Locale userDefault;
    Locale thread;
    // The user's locale: numbers shown to the user and the locale-free
    // number converter follow it.
    QLocale userLocale;

    // System: the environment's locale (QLocale::system); user and user
    // default: the program's default locale (QLocale); thread: the C
    // library's current numeric locale (localeconv), which may leave a
    // separator empty.
    static LocaleSettings FromSystem();
};
