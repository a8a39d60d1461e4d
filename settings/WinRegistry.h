#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <array>
#include <utility>

namespace Registry
{
struct NamedValue;
}

// The program's only direct access to the registry: one object holds at most
// one open key (the current key) and checks every argument before it asks the
// registry. Callers create an object, open or create one key, read or write,
// and release the object.
//
// Errors: the class's own refusals raise 30256 to 30263 with an empty
// description; failed registry calls raise the system's code with its message
// text (for 1009 and 1013 followed by the settings file and what is wrong with
// it, Registry::LastErrorDetail); the source is "WinRegistry::" and the public
// member called.
//
// Values read and written (QVariant kinds):
//   written: uchar, short and int as numbers (type 4; a short -1 is stored as
//   0xFFFFFFFF), QString as text (type 1), QByteArray as bytes (type 3, at
//   most 32,767); every other kind raises 30259.
//   read: type 0 and missing values give an invalid QVariant (Empty), type 1
//   a QString, type 3 a QByteArray, type 4 an int; types 2 and above 4 raise
//   30262.
class WinRegistry
{
  public:
    // Root keys, as signed 32-bit numbers.
    static constexpr qint32 HKEY_CLASSES_ROOT = qint32(0x80000000u);
    static constexpr qint32 HKEY_CURRENT_USER = qint32(0x80000001u);
    static constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002u);
    static constexpr qint32 HKEY_USERS = qint32(0x80000003u);
    static constexpr qint32 HKEY_PERFORMANCE_DATA = qint32(0x80000004u);
    static constexpr qint32 HKEY_CURRENT_CONFIG = qint32(0x80000005u);
    static constexpr qint32 HKEY_DYN_DATA = qint32(0x80000006u);

    // Access masks the class accepts (a combination is refused unless it is
    // one of these).
    static constexpr qint32 KEY_ALL_ACCESS = 0xF003F;
    static constexpr qint32 KEY_QUERY_VALUE = 1;
    static constexpr qint32 KEY_SET_VALUE = 2;
    static constexpr qint32 KEY_WRITE = 0x20006;
    static constexpr qint32 KEY_READ = 0x20019;
    static constexpr qint32 KEY_CREATE_SUB_KEY = 4;
    static constexpr qint32 KEY_ENUMERATE_SUB_KEYS = 8;
    static constexpr qint32 KEY_NOTIFY = 0x10;
    static constexpr qint32 KEY_CREATE_LINK = 0x20;

    // The class's own error numbers.
    enum ErrorNumber : qint32 {
        ErrInvalidHive = 30256,
        ErrInvalidSubkey = 30257,
        ErrInvalidAccess = 30258,
        ErrUnsupportedData = 30259,
        ErrInvalidValueName = 30260,
        ErrNoCurrentKey = 30261,
        ErrUnsupportedType = 30262,
        ErrInvalidIndex = 30263,
    };

    WinRegistry();
    ~WinRegistry();
    WinRegistry(const WinRegistry&) = delete;
    WinRegistry& operator=(const WinRegistry&) = delete;

    // Deletes subkey of the current key with its values ("" deletes the
    // current key itself, which stays current but unusable). Not recursive: a
    // key with subkeys raises the system's refusal. A missing subkey is no
    // error.
    void DeleteKey(const QString& subkey);
    // Makes hive\subkey current. A missing key raises 2 with the description
    // "Key not '<subkey>' not found".
    void OpenKey(qint32 hive, const QString& subkey, qint32 Access);
    // Makes hive\subkey current, creating it and any missing key above it.
    // Returns 1 when the key was created, 2 when it existed.
    qint32 CreateKey(qint32 hive, const QString& subkey, qint32 Access, bool Volatile);
    qint32 SubkeyCount();
    qint32 ValueCount();
    // The name of the subkey (value) at Index, from 0; past the end raises
    // the system's 259.
    QString GetSubkeyName(qint32 Index);
    QString GetValueName(qint32 Index);
    // A missing value raises the system's 2.
    void DeleteValue(const QString& ValueName);
    void SaveValue(const QString& ValueName, const QVariant& ValueData);
    // Makes the current key hold exactly these values (names and data as
    // SaveValue takes them) in one write of the settings file, none when it
    // holds them already: a value under any other name, or under one spelled
    // otherwise, is deleted; one that stays keeps its place, new ones follow
    // in the order given. Raises as SaveValue does, before anything changes;
    // two names that differ only in case raise the system's 87.
    void ReplaceValues(const QList<std::pair<QString, QVariant>>& values);
    QVariant QueryValue(const QString& ValueName);
    // Never raises.
    void CloseKey() noexcept;

    // The workers below are used by the members above.
    qint32 GetCount(bool subkeys);
    // True on the Windows NT family, which every system the program runs on
    // is as far as the registry is concerned.
    bool wGetPlatform();
    static bool IsUnsupportedType(qint32 registryType);
    static bool IsInvalidHive(qint32 hive);
    static bool IsInvalidSubkey(const QString& subkey);
    static bool IsInvalidValueName(const QString& ValueName);
    bool IsInvalidAccess(qint32 Access) const;
    // The description of an error number: the system's message text for it,
    // "" when the system has none (as for 30256 to 30263).
    static QString GetErrorText(qint32 number);

  private:
    void requireKey() const;
    // A value as the registry stores it; raises the refusals of SaveValue.
    static Registry::NamedValue storedValue(const QString& ValueName, const QVariant& ValueData);
    [[noreturn]] static void raiseOwn(qint32 number);
    [[noreturn]] static void raiseSystem(qint32 code);
    void checkKeyArguments(qint32 hive, const QString& subkey, qint32 Access) const;

    quint32 m_key = 0; // 0: no current key
    std::array<qint32, 11> m_accessMasks{};
};
