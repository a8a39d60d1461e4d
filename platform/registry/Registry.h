#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// The program's registry: a small Win32-like API over handles, with the
// system's error codes as results.
//
// HKEY_CURRENT_USER lives in "registry-hkcu.txt" and HKEY_LOCAL_MACHINE in
// "registry-hklm.txt", both in the registry folder (RegistryFolder()). The
// machine hive is read-only to the program (only TestWriteMachineValue writes
// it). The other predefined roots are empty and read-only. Several programs
// may share the files: every change is made under a lock on the file's newest
// contents and written atomically (RegistryHiveFile).
//
// Key and value names are found without regard to case and keep the case they
// were created with. Text data is UTF-16LE with its terminating NUL, as the
// wide-character registry calls store it.
//
// Every function may be called from any thread.
namespace Registry
{

using LONG = qint32;
using DWORD = quint32;
using REGSAM = quint32;
using HKEY = quint32;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_CANTWRITE = 1013;
inline constexpr LONG ERROR_KEY_DELETED = 1018;

// The folder of the hive files: the environment variable ARBOU_REGISTRY_DIR
// when set (read at every call, so tests can point each case at a folder of
// its own), else "arbou" in the user's configuration folder.
QString RegistryFolder();

// A registry call that failed with 1009 or 1013 because of a hive file leaves
// here which file and what is wrong with it ("<file>, line 3: bad value
// data"), for the calling thread, until the next such failure.
QString LastErrorDetail();

// The account of the first hive file (the user's, then the machine's) that
// cannot be read as it is now, as LastErrorDetail() gives it; "" when both can.
// A damaged file is refused by every call and left as it is, so the program
// tells its user at start-up.
QString DamagedHive();

// Opens hKey\subKey (an empty subKey opens hKey's own key again). 2 when the
// key does not exist; 5 when write access is asked of a read-only hive.
LONG RegOpenKeyEx(HKEY hKey, const QString& subKey, DWORD options, REGSAM samDesired, HKEY* result);

// Opens hKey\subKey, creating it and every missing key above it. The
// disposition is REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. Volatile keys
// are stored like the others.
LONG RegCreateKeyEx(HKEY hKey, const QString& subKey, DWORD options, REGSAM samDesired, HKEY* result,
                    DWORD* disposition);

// Deletes hKey\subKey with its values (an empty subKey deletes hKey's own key;
// handles to it then give 1018). 2 when it does not exist; 5 when it has
// subkeys, is a root key or lies in a read-only hive.
LONG RegDeleteKey(HKEY hKey, const QString& subKey);

LONG RegDeleteValue(HKEY hKey, const QString& valueName);

// As the system: with data null only the type and size are returned; when
// *cbData is smaller than the data, *cbData is set to its size and 234 is
// returned. 2 when the value does not exist.
LONG RegQueryValueEx(HKEY hKey, const QString& valueName, DWORD* type, quint8* data, DWORD* cbData);

LONG RegSetValueEx(HKEY hKey, const QString& valueName, DWORD type, const quint8* data, DWORD cbData);

// One value of RegReplaceValues.
struct NamedValue {
    QString name;
    DWORD type = REG_NONE;
    QByteArray data;
};

// Makes hKey hold exactly `values`, as one change of the hive file (one write
// at most, none when the key holds them already): each value it holds under
// a name not spelled exactly as one of them is deleted, then the values are
// set in the order given (one that exists keeps its place, a new one follows
// the others), the same as those deletions and RegSetValueEx calls one by
// one would leave the key. 87 when two names differ only in case; otherwise
// fails as RegSetValueEx does, and then nothing is changed.
LONG RegReplaceValues(HKEY hKey, const std::vector<NamedValue>& values);

// The subkey at index (from 0, in name order); 259 at or past the end.
LONG RegEnumKeyEx(HKEY hKey, DWORD index, QString* name);

// The value at index (from 0, in the order values were first written); type,
// data and cbData work as for RegQueryValueEx and may be null. 259 at or past
// the end.
LONG RegEnumValue(HKEY hKey, DWORD index, QString* name, DWORD* type, quint8* data, DWORD* cbData);

// Counts and longest lengths (names in characters, data in bytes); any
// argument may be null.
LONG RegQueryInfoKey(HKEY hKey, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                     DWORD* maxValueLen);

// Closing a predefined root handle is no error; an unknown handle gives 6.
LONG RegCloseKey(HKEY hKey);

// For tests and the fixture builder only: writes a value of
// HKEY_LOCAL_MACHINE\keyPath (creating the keys), which the program itself may
// only read.
LONG TestWriteMachineValue(const QString& keyPath, const QString& valueName, DWORD type,
                           const QByteArray& data);

// Text data as the registry stores it (UTF-16LE with a terminating NUL), and
// back (one terminating NUL removed when present).
QByteArray TextData(const QString& text);
QString DataText(const QByteArray& data);

} // namespace Registry
