/*
 * Checks the registry calls and the hive file they keep as text: codes returned, what a write
 * leaves in the file, and how damage, size limits and other writers are met. A fixture points an
 * environment variable at a fresh folder for each test, and its helpers create keys and set and
 * query values through the calls. Many tests then go behind the calls, either parsing the file
 * with RegistryHiveFile or comparing its bytes and modification time. Others drive
 * RegistryHiveFile objects directly to play two programs on one file. The last test starts this
 * same program twice, and the two processes meet only in the shared folder.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHiveFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Registry;

namespace
{

// GoogleTest builds a new fixture for each test, so no test sees keys or files another one left
// behind.
class RegistryTest : public ::testing::Test
{
  protected:
    // The variable has to be set before the first registry call of a test. Since one process runs
    // the tests in turn, they rely on the calls following the variable to the new folder rather
    // than staying with the first one seen.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("ARBOU_REGISTRY_DIR", m_dir.path().toUtf8());
    }

    // The file behind HKEY_CURRENT_USER. It does not exist until something is written, so tests
    // may also put their own content here first.
    QString hkcuFile() const { return m_dir.filePath(QStringLiteral("registry-hkcu.txt")); }

    // Opens the key if it exists, else creates it, and returns a handle the caller closes. A
    // failure is reported with EXPECT because ASSERT returns without a value and so cannot be used
    // in a function that returns one.
    HKEY create(const QString& path, DWORD* disposition = nullptr, HKEY root = HKEY_CURRENT_USER)
    {
        HKEY key = 0;
        DWORD d = 0;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, KEY_ALL_ACCESS, &key, &d), ERROR_SUCCESS) << qPrintable(path);
        if (disposition)
            *disposition = d;
        return key;
    }

    // Passes the code back instead of checking it, so that callers can assert on it. The size
    // given includes the closing NUL that TextData adds: 300 characters make (300 + 1) * 2 = 602
    // bytes.
    static LONG setText(HKEY key, const QString& name, const QString& text, DWORD type = REG_SZ)
    {
        const QByteArray data = TextData(text);
        return RegSetValueEx(key, name, type, reinterpret_cast<const quint8*>(data.constData()),
                             DWORD(data.size()));
    }

    // Asks twice, first without a buffer to learn the size, then with one of that size. If the
    // first call fails the result is empty and only code tells why, so an empty result alone does
    // not mean an empty value. type may be null, code may not.
    static QByteArray query(HKEY key, const QString& name, DWORD* type, LONG* code)
    {
        DWORD size = 0;
        *code = RegQueryValueEx(key, name, type, nullptr, &size);
        if (*code)
            return {};
        QByteArray data(qsizetype(size), '\0');
        *code = RegQueryValueEx(key, name, type, reinterpret_cast<quint8*>(data.data()), &size);
        return data;
    }

    // Removes the folder and the hive files in it when the fixture is destroyed at the end of the
    // test.
    QTemporaryDir m_dir;
};

TEST_F(RegistryTest, KeysAreCaseInsensitiveAndKeepTheirCase)
{
    DWORD disposition = 0;
    HKEY key = create(QStringLiteral("Software\\Pellmoor\\Arbo Utility"), &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // The same path in other letter case and with a backslash at its end must open the key made
    // above. A single trailing backslash is accepted, while a leading or doubled one is refused,
    // as the table in the next test shows.
    key = create(QStringLiteral("SOFTWARE\\pellmoor\\ARBO UTILITY\\"), &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    HKEY software = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("software"), 0, KEY_READ, &software),
              ERROR_SUCCESS);
    QString name;
    ASSERT_EQ(RegEnumKeyEx(software, 0, &name), ERROR_SUCCESS);
    // The spelling of the first creation stays, although the key was opened since as "pellmoor".
    EXPECT_EQ(name, QStringLiteral("Pellmoor"));
    // Only one subkey may be there; a second would mean that the other spelling had made a key of
    // its own.
    EXPECT_EQ(RegEnumKeyEx(software, 1, &name), ERROR_NO_MORE_ITEMS);
    RegCloseKey(software);
}

TEST_F(RegistryTest, OperationsGiveTheSystemCodes)
{
    HKEY key = create(QStringLiteral("T"));
    HKEY child = create(QStringLiteral("T\\Child"));
    HKEY readOnly = 0;
    // A second handle to the same key as the one above, but with read access only. Rights belong
    // to the handle, so a set through this one is refused while the key itself is writable.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("T"), 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    HKEY unused = 0;
    DWORD disposition = 0;
    // Never stored: each call that passes these bytes is expected to fail.
    const quint8 four[4] = {1, 0, 0, 0};

    struct Case {
        const char* what;
        LONG result;
        LONG expected;
    };
    // The calls run here, in the order of the rows, while the array is filled; the loop below only
    // compares. Rows therefore depend on the state earlier ones leave. "enumerate past the end"
    // uses index 1 because Child, at index 0, is the only subkey, and "enumerate values of an
    // empty key" holds because the set through the read handle stored nothing.
    const Case cases[] = {
        {"open missing key",
         RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("T\\Missing"), 0, KEY_READ, &unused),
         ERROR_FILE_NOT_FOUND},
        {"open with leading backslash",
         RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("\\T"), 0, KEY_READ, &unused), ERROR_BAD_PATHNAME},
        {"open with empty part",
         RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("T\\\\Child"), 0, KEY_READ, &unused),
         ERROR_BAD_PATHNAME},
        {"name of 256 characters",
         RegCreateKeyEx(key, QString(256, u'x'), 0, KEY_ALL_ACCESS, &unused, &disposition),
         ERROR_INVALID_PARAMETER},
        {"query missing value", RegQueryValueEx(key, QStringLiteral("none"), nullptr, nullptr, nullptr),
         ERROR_FILE_NOT_FOUND},
        {"delete missing value", RegDeleteValue(key, QStringLiteral("none")), ERROR_FILE_NOT_FOUND},
        {"delete missing key", RegDeleteKey(key, QStringLiteral("Missing")), ERROR_FILE_NOT_FOUND},
        {"delete key with subkeys", RegDeleteKey(HKEY_CURRENT_USER, QStringLiteral("T")),
         ERROR_ACCESS_DENIED},
        {"delete the root", RegDeleteKey(HKEY_CURRENT_USER, QString()), ERROR_ACCESS_DENIED},
        {"set through a read handle", RegSetValueEx(readOnly, QStringLiteral("v"), REG_DWORD, four, 4),
         ERROR_ACCESS_DENIED},
        {"enumerate past the end", RegEnumKeyEx(key, 1, nullptr), ERROR_NO_MORE_ITEMS},
        {"enumerate values of an empty key", RegEnumValue(key, 0, nullptr, nullptr, nullptr, nullptr),
         ERROR_NO_MORE_ITEMS},
        {"create under the machine root",
         RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\X"), 0, KEY_ALL_ACCESS, &unused,
                        &disposition),
         ERROR_ACCESS_DENIED},
        {"open the machine root for writing",
         RegOpenKeyEx(HKEY_LOCAL_MACHINE, QString(), 0, KEY_WRITE, &unused), ERROR_ACCESS_DENIED},
        {"open under an empty root", RegOpenKeyEx(HKEY_USERS, QStringLiteral("S"), 0, KEY_READ, &unused),
         ERROR_FILE_NOT_FOUND},
        {"close an unknown handle", RegCloseKey(0x12345678), ERROR_INVALID_HANDLE},
        {"close a root handle", RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    // Deleting the open key itself: every later use of its handles fails with
    // 1018, and a new create makes a fresh key.
    ASSERT_EQ(RegDeleteKey(child, QString()), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(child, QStringLiteral("v"), REG_DWORD, four, 4), ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryInfoKey(child, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKey(child, QString()), ERROR_KEY_DELETED);
    // The old handle stays tied to the deleted key and does not move on to the new one at the same
    // path, which is why the query through child below still gives ERROR_KEY_DELETED.
    HKEY again = create(QStringLiteral("T\\Child"), &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegQueryInfoKey(child, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    // A handle to a deleted key still has to be closed, and closing it succeeds.
    for (HKEY h : {key, child, readOnly, again})
        EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ValuesOfEveryTypeSurviveTheFile)
{
    // Blank, percent sign, closing bracket and quotes are characters that could upset a "[key]"
    // line of the file, so the name shows that they are kept apart from the syntax.
    HKEY key = create(QStringLiteral("Types\\Odd %name] \"q\""));
    // The length is given because the data starts with a NUL byte, at which a plain C string would
    // end.
    const QByteArray binary("\x00\xff\x10", 3);
    const quint32 number = 0xFFFFFFFFu;
    // Two texts, each with its NUL, and then the two-byte NUL that closes a REG_MULTI_SZ list.
    const QByteArray multi = TextData(QStringLiteral("a")).chopped(2) + TextData(QString()) +
                             TextData(QStringLiteral("b")) + QByteArray(2, '\0');
    ASSERT_EQ(setText(key, QString(), QStringLiteral("default")), ERROR_SUCCESS);
    // Quote, backslash, line ends, tab and letters outside ASCII, in name and data, test the
    // escapes: a bare line end would split the entry over two lines of the file.
    ASSERT_EQ(
        setText(key, QStringLiteral("Text \"x\"\\y\n"), QStringLiteral("C:\\Data\\\"a\"\r\n\t\u00e9\u0142")),
        ERROR_SUCCESS);
    ASSERT_EQ(setText(key, QStringLiteral("Expand"), QStringLiteral("%TEMP%\\x"), REG_EXPAND_SZ),
              ERROR_SUCCESS);
    ASSERT_EQ(
        RegSetValueEx(key, QStringLiteral("Number"), REG_DWORD, reinterpret_cast<const quint8*>(&number), 4),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, QStringLiteral("Bytes"), REG_BINARY,
                            reinterpret_cast<const quint8*>(binary.constData()), 3),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, QStringLiteral("Multi"), REG_MULTI_SZ,
                            reinterpret_cast<const quint8*>(multi.constData()), DWORD(multi.size())),
              ERROR_SUCCESS);
    // Text data without its NUL and with a lone surrogate must come back byte
    // for byte too.
    const QByteArray odd("a\0\xd8", 3);
    ASSERT_EQ(RegSetValueEx(key, QStringLiteral("Odd"), REG_SZ,
                            reinterpret_cast<const quint8*>(odd.constData()), 3),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // A second reader of the same file, as another program would be.
    QFile file(hkcuFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    RegistryKeyNode root;
    QString fault;
    ASSERT_TRUE(RegistryHiveFile::parse(file.readAll(), root, &fault)) << qPrintable(fault);
    // The path is given as a list of key names, not joined with backslashes, and is matched
    // without regard to case.
    const RegistryKeyNode* node = root.find({QStringLiteral("types"), QStringLiteral("ODD %NAME] \"Q\"")});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name(), QStringLiteral("Odd %name] \"q\""));
    // One for each set above: the default value, Text, Expand, Number, Bytes, Multi and Odd.
    ASSERT_EQ(node->values().size(), 7u);
    // The empty name stands for the key's default value.
    EXPECT_EQ(DataText(node->findValue(QString())->data), QStringLiteral("default"));
    EXPECT_EQ(DataText(node->findValue(QStringLiteral("text \"X\"\\y\n"))->data),
              QStringLiteral("C:\\Data\\\"a\"\r\n\t\u00e9\u0142"));
    EXPECT_EQ(node->findValue(QStringLiteral("Expand"))->type, REG_EXPAND_SZ);
    EXPECT_EQ(node->findValue(QStringLiteral("Number"))->data, QByteArray(4, '\xff'));
    EXPECT_EQ(node->findValue(QStringLiteral("Bytes"))->data, binary);
    EXPECT_EQ(node->findValue(QStringLiteral("Multi"))->data, multi);
    EXPECT_EQ(node->findValue(QStringLiteral("Odd"))->data, odd);
    // Key names never become file names (the hive's lock file stays in place).
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("registry-hkcu.txt"), QStringLiteral("registry-hkcu.txt.lock")}));
}

TEST_F(RegistryTest, SmallBufferGivesMoreDataAndTheSize)
{
    HKEY key = create(QStringLiteral("Long"));
    const QString text(300, u'z');
    ASSERT_EQ(setText(key, QStringLiteral("v"), text), ERROR_SUCCESS);
    // Holds 256 of the 602 bytes the value needs, that is (300 + 1) * 2 with the NUL.
    quint8 buffer[256];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    // Even when the buffer is too small the call reports the type and the full size, so a caller
    // can allocate 602 bytes and ask again.
    EXPECT_EQ(RegQueryValueEx(key, QStringLiteral("v"), &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 602u);
    EXPECT_EQ(type, REG_SZ);
    LONG code = 0;
    EXPECT_EQ(DataText(query(key, QStringLiteral("V"), &type, &code)), text);
    EXPECT_EQ(code, ERROR_SUCCESS);

    // subKeys starts at 9 because the expected answer is 0: a call that left it alone would
    // otherwise pass unnoticed. The values checked against 1 and 602 can start at 0.
    DWORD subKeys = 9, values = 0, longestName = 0, longestData = 0;
    ASSERT_EQ(RegQueryInfoKey(key, &subKeys, nullptr, &values, &longestName, &longestData), ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(longestData, 602u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, MachineHiveIsWrittenOnlyByTheTestWriter)
{
    // The ordinary calls refuse to write under HKEY_LOCAL_MACHINE, so the value has to be planted
    // through the separate test function before it can be read back.
    const QByteArray data = TextData(QStringLiteral("C:\\Arbo"));
    ASSERT_EQ(
        TestWriteMachineValue(QStringLiteral("Software\\Arbo"), QStringLiteral("InstallPath"), REG_SZ, data),
        ERROR_SUCCESS);
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("software\\arbo"), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    LONG code = 0;
    EXPECT_EQ(DataText(query(key, QStringLiteral("installpath"), &type, &code)), QStringLiteral("C:\\Arbo"));
    EXPECT_EQ(RegDeleteValue(key, QStringLiteral("InstallPath")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Arbo")), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // Writing, reading and refused deletions in the machine hive must not bring the user hive's
    // file into being.
    EXPECT_FALSE(QFile::exists(hkcuFile()));
}

TEST_F(RegistryTest, DamagedFileIsRefusedAndKeptAsItIs)
{
    const QByteArray damaged = "ArbouRegistry 1\n[Software]\n\"v\"=dword:12\n";
    {
        // The inner block closes the file, which flushes the bytes to disk before the registry
        // calls look at it.
        QFile file(hkcuFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    HKEY key = 0;
    DWORD disposition = 0;
    EXPECT_EQ(DamagedHive(),
              QDir::toNativeSeparators(hkcuFile()) + QStringLiteral(", line 3: bad value data"));
    // One bad line makes the whole hive unusable: even the key Software, whose own line is well
    // formed, cannot be opened. Creating another key fails the same way, since saving it would
    // replace a file that could not be fully read.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software"), 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(LastErrorDetail(), DamagedHive());
    EXPECT_EQ(
        RegCreateKeyEx(HKEY_CURRENT_USER, QStringLiteral("Other"), 0, KEY_ALL_ACCESS, &key, &disposition),
        ERROR_BADDB);
    EXPECT_EQ(LastErrorDetail(), DamagedHive());
    QFile file(hkcuFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);

    RegistryKeyNode root;
    QString fault;
    // One fault each, in this order: no header line, a value before any key, an empty part in a
    // key path, a hex byte with a single digit, a name without its closing quote, and an unknown
    // escape.
    for (const char* text :
         {"[K]\n", "ArbouRegistry 1\n\"v\"=dword:00000001\n", "ArbouRegistry 1\n[A\\\\B]\n",
          "ArbouRegistry 1\n[K]\n\"v\"=hex:1\n", "ArbouRegistry 1\n[K]\n\"v=sz:\"x\"\n",
          "ArbouRegistry 1\n[K]\n\"v\"=sz:\"\\q\"\n"}) {
        EXPECT_FALSE(RegistryHiveFile::parse(QByteArray(text), root, &fault)) << text;
        EXPECT_FALSE(fault.isEmpty());
    }
}

// A file edited by hand may carry blanks and tabs at the ends of its lines,
// around names, around "=" and inside typed data.
TEST_F(RegistryTest, BlanksOfAHandEditedFileAreRead)
{
    {
        QFile file(hkcuFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Line ends are mixed on purpose, CR LF on some lines and LF on others. The last line
        // names its type by number: b is 11, REG_QWORD, and its single byte is accepted although
        // such a value normally has eight.
        file.write("  ArbouRegistry 1 \r\n"
                   "\t; a comment \n"
                   " [ Software \\ Pellmoor\t] \n"
                   "\t\"Text\" = sz: \"a b \"  \r\n"
                   "@ =expand_sz:\"x\"\t\n"
                   "\"Number\"\t=\tdword: 0000002a \n"
                   "\"Bytes\" = hex: 01 , ff \n"
                   "\"Typed\" = hex( b ): 00\n");
    }
    // An empty text means the hive was read without a fault.
    EXPECT_EQ(DamagedHive(), QString());
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software\\Pellmoor"), 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    LONG code = 0;
    EXPECT_EQ(DataText(query(key, QStringLiteral("Text"), &type, &code)),
              QStringLiteral("a b ")); // quoted blanks stay
    EXPECT_EQ(DataText(query(key, QString(), &type, &code)), QStringLiteral("x"));
    EXPECT_EQ(type, REG_EXPAND_SZ);
    // The digits 0000002a are a number, stored with its lowest byte first, so 2a comes first and
    // three zero bytes follow.
    EXPECT_EQ(query(key, QStringLiteral("Number"), &type, &code), QByteArray("\x2a\0\0\0", 4));
    EXPECT_EQ(query(key, QStringLiteral("Bytes"), &type, &code), QByteArray("\x01\xff", 2));
    EXPECT_EQ(query(key, QStringLiteral("Typed"), &type, &code), QByteArray(1, '\0'));
    EXPECT_EQ(type, REG_QWORD);

    // A save works and writes the file in its own form; a key name with
    // blanks at its ends keeps them.
    ASSERT_EQ(setText(key, QStringLiteral("Text"), QStringLiteral("c")), ERROR_SUCCESS);
    RegCloseKey(key);
    // The handle is closed at once, as only the key's entry in the file matters here.
    RegCloseKey(create(QStringLiteral(" Padded ")));
    QFile file(hkcuFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    RegistryKeyNode root;
    QString fault;
    ASSERT_TRUE(RegistryHiveFile::parse(file.readAll(), root, &fault)) << qPrintable(fault);
    EXPECT_NE(root.find({QStringLiteral(" Padded ")}), nullptr);
    EXPECT_EQ(DataText(root.find({QStringLiteral("Software"), QStringLiteral("Pellmoor")})
                           ->findValue(QStringLiteral("Text"))
                           ->data),
              QStringLiteral("c"));
}

// The reader refuses a file above its size limit, so no change may make one:
// the change is refused with an account of why and the file stays as it was.
TEST_F(RegistryTest, ChangeThatWouldOutgrowTheFileIsRefused)
{
    // A limit of 200 bytes lets the test reach the refusal with a small value before it tries the
    // real limit further down.
    RegistryHiveFile hive(hkcuFile(), 200);
    // update hands the callback the key tree and a flag. The callback edits the tree, sets the
    // flag to ask for a save and returns a result code, 0 for success. addSubkey also serves when
    // K is already there, so later writes add to the same key.
    auto write = [&](const QString& name, qsizetype size) {
        return hive.update([&](RegistryKeyNode& root, bool& changed) {
            root.addSubkey(QStringLiteral("K"))->setValue(name, REG_BINARY, QByteArray(size, 'x'));
            changed = true;
            return 0;
        });
    };
    ASSERT_EQ(write(QStringLiteral("small"), 4), ERROR_SUCCESS);
    QFile file(hkcuFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Binary data is written as two digits and a comma a byte, so 100 bytes need 299 characters,
    // more than the 200 allowed, before header and names are counted.
    EXPECT_EQ(write(QStringLiteral("large"), 100), ERROR_CANTWRITE);
    EXPECT_TRUE(
        hive.fault().startsWith(QDir::toNativeSeparators(hkcuFile()) + QStringLiteral(": the change")))
        << qPrintable(hive.fault());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    // The refused change is not kept in memory either.
    ASSERT_EQ(hive.refresh(), ERROR_SUCCESS);
    EXPECT_EQ(hive.root().find({QStringLiteral("K")})->findValue(QStringLiteral("large")), nullptr);

    // Through the registry calls, at the real limit.
    HKEY key = create(QStringLiteral("K"));
    // A third of the limit plus one byte, at three characters a byte, fills the limit by itself;
    // the header, the key line and the value's name take it over.
    const QByteArray huge(RegistryHiveFile::MaxFileSize / 3 + 1, '\x5a'); // three characters a byte
    EXPECT_EQ(RegSetValueEx(key, QStringLiteral("huge"), REG_BINARY,
                            reinterpret_cast<const quint8*>(huge.constData()), DWORD(huge.size())),
              ERROR_CANTWRITE);
    EXPECT_TRUE(LastErrorDetail().contains(QStringLiteral("larger than"))) << qPrintable(LastErrorDetail());
    // The refused value must be missing from what the calls see as well as from the file, while
    // the earlier one is still there.
    EXPECT_EQ(RegQueryValueEx(key, QStringLiteral("huge"), nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(key, QStringLiteral("small"), nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Opening the existing key K and the refused set have both left the file byte for byte as it
    // was.
    EXPECT_EQ(file.readAll(), before);
}

// A key's values replaced as one change: the same key as deletions and sets
// one by one would leave, written at once or not at all.
TEST_F(RegistryTest, ReplaceValuesIsOneChangeMadeWholeOrNotAtAll)
{
    HKEY key = create(QStringLiteral("K"));
    // The mixed case matters: "B" is later replaced by "b", and "a" is left out of the new list
    // and so has to go.
    for (const char* name : {"a", "B", "c", "d"})
        ASSERT_EQ(setText(key, QString::fromLatin1(name), QString::fromLatin1(name)), ERROR_SUCCESS);
    // Lists the value names in stored order by counting up until the call no longer succeeds, so a
    // failure also ends the list and shows up as missing names.
    auto names = [&] {
        QStringList result;
        QString name;
        for (DWORD i = 0; RegEnumValue(key, i, &name, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i)
            result << name;
        return result;
    };
    auto text = [](const QString& name, const QString& data) {
        return NamedValue{name, REG_SZ, TextData(data)};
    };
    auto fileBytes = [&] {
        QFile file(hkcuFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // "b" is not spelled as the stored "B": that one goes, "b" comes new.
    ASSERT_EQ(RegReplaceValues(key, {text(QStringLiteral("new"), QStringLiteral("n")),
                                     text(QStringLiteral("d"), QStringLiteral("D")),
                                     text(QStringLiteral("b"), QStringLiteral("b")),
                                     text(QStringLiteral("c"), QStringLiteral("c"))}),
              ERROR_SUCCESS);
    // Values that stay keep their old places, c before d, although the list named d first and gave
    // it new data. Names that are new follow in the order of the list, "new" and then "b".
    EXPECT_EQ(names(), (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("new"),
                                    QStringLiteral("b")}));
    LONG code = 0;
    EXPECT_EQ(DataText(query(key, QStringLiteral("D"), nullptr, &code)), QStringLiteral("D"));
    // The bytes after the successful replacement, against which each refusal below is measured.
    const QByteArray after = fileBytes();

    struct Refused {
        const char* what;
        std::vector<NamedValue> values;
        LONG code;
    };
    // In the second case the change to "c" would be fine by itself. It comes before the oversized
    // value to show that an acceptable part is not applied when another part is refused.
    const Refused refusals[] = {
        {"two names differing in case",
         {text(QStringLiteral("x"), QStringLiteral("1")), text(QStringLiteral("X"), QStringLiteral("2"))},
         ERROR_INVALID_PARAMETER},
        {"a value that would make the file too large",
         {text(QStringLiteral("c"), QStringLiteral("changed")),
          NamedValue{QStringLiteral("huge"), REG_BINARY,
                     QByteArray(RegistryHiveFile::MaxFileSize / 3 + 1, 'z')}},
         ERROR_CANTWRITE},
    };
    for (const Refused& refused : refusals) {
        EXPECT_EQ(RegReplaceValues(key, refused.values), refused.code) << refused.what;
        EXPECT_EQ(names(), (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("new"),
                                        QStringLiteral("b")}))
            << refused.what;
        EXPECT_EQ(DataText(query(key, QStringLiteral("c"), nullptr, &code)), QStringLiteral("c"));
        EXPECT_EQ(fileBytes(), after) << refused.what;
    }
    HKEY readOnly = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("K"), 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    // The access right is checked even for an empty list.
    EXPECT_EQ(RegReplaceValues(readOnly, {}), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);

    // The values it holds already: the file is not written.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-10);
    {
        QFile file(hkcuFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(RegReplaceValues(key, {text(QStringLiteral("c"), QStringLiteral("c")),
                                     text(QStringLiteral("d"), QStringLiteral("D")),
                                     text(QStringLiteral("new"), QStringLiteral("n")),
                                     text(QStringLiteral("b"), QStringLiteral("b"))}),
              ERROR_SUCCESS);
    // The file was dated ten days back, so a rewrite would have moved its time to now. A
    // difference of 0 seconds proves that it was not touched.
    EXPECT_EQ(QFileInfo(hkcuFile()).lastModified().toUTC().secsTo(past), 0);
    // And an empty list empties the key.
    ASSERT_EQ(RegReplaceValues(key, {}), ERROR_SUCCESS);
    EXPECT_TRUE(names().isEmpty());
    RegCloseKey(key);
}

// Two programs that each hold the hive in memory and write in turn: each
// write starts from the other's last write.
TEST_F(RegistryTest, TwoProgramsWritingInTurnBothSurvive)
{
    RegistryHiveFile first(hkcuFile());
    RegistryHiveFile second(hkcuFile());
    auto write = [](RegistryHiveFile& hive, const QString& name) {
        return hive.update([&](RegistryKeyNode& root, bool& changed) {
            root.addSubkey(QStringLiteral("K"))->setValue(name, REG_BINARY, QByteArray("x"));
            changed = true;
            return 0;
        });
    };
    // There is no file yet; that counts as an empty hive, not as an error.
    ASSERT_EQ(first.refresh(), 0);
    ASSERT_EQ(second.refresh(), 0);
    ASSERT_EQ(write(first, QStringLiteral("a")), 0);
    // second still holds the empty hive from its refresh. Were it to save that plus "b", the "a"
    // written by first would be lost; likewise first has not seen "b" when it writes "c".
    ASSERT_EQ(write(second, QStringLiteral("b")), 0);
    ASSERT_EQ(write(first, QStringLiteral("c")), 0);
    // Reading does not happen by itself: second needs this refresh to see the "c" that first wrote
    // last.
    ASSERT_EQ(second.refresh(), 0);
    const RegistryKeyNode* key = second.root().find({QStringLiteral("K")});
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values().size(), 3u);
}

// Writing what a value already holds, or creating a key that exists, leaves
// the file as it is; a real change rewrites it.
TEST_F(RegistryTest, OnlyRealChangesRewriteTheFile)
{
    const HKEY key = create(QStringLiteral("K"));
    ASSERT_EQ(setText(key, QStringLiteral("v"), QStringLiteral("same")), ERROR_SUCCESS);
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-10);
    auto setPast = [&] {
        QFile file(hkcuFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    };
    // A rewrite sets the time to now, about ten days from past, so a difference other than 0 means
    // the file was written.
    auto written = [&] { return QFileInfo(hkcuFile()).lastModified().toUTC().secsTo(past) != 0; };
    setPast();
    // "V" finds the stored "v", and with equal type and data nothing changes. RegReplaceValues
    // differs here: to it, a name spelled in another case is a new value.
    ASSERT_EQ(setText(key, QStringLiteral("V"), QStringLiteral("same")), ERROR_SUCCESS);
    RegCloseKey(create(QStringLiteral("k")));
    EXPECT_FALSE(written());
    // The text is the same but the type is not, and that alone counts as a change.
    ASSERT_EQ(setText(key, QStringLiteral("v"), QStringLiteral("same"), REG_EXPAND_SZ), ERROR_SUCCESS);
    EXPECT_TRUE(written());
    DWORD type = 0;
    LONG code = 0;
    EXPECT_EQ(DataText(query(key, QStringLiteral("v"), &type, &code)), QStringLiteral("same"));
    EXPECT_EQ(type, REG_EXPAND_SZ);
    RegCloseKey(key);
}

// A change rewrites only the lines it concerns: comments, blank lines, line
// ends and the spelling of every other line stay byte for byte.
TEST_F(RegistryTest, AChangeKeepsEveryOtherLine)
{
    // The File List key has two sections, with Gone between them, so the edits below must treat
    // both as one key. The last line has no line end, which matters once something is added after
    // it.
    const QByteArray before = "; my settings\r\n"
                              "ArbouRegistry 1\r\n"
                              "\r\n"
                              "[Software\\Pellmoor\\Arbo Utility\\File List]\r\n"
                              "; the files I use most\r\n"
                              "  \"File 1\" = sz: \"C:\\\\a.pjc\"\r\n"
                              "\"File 2\"=dword:0000002a\r\n"
                              "\"Old\"=sz:\"x\"\r\n"
                              "[Software\\Pellmoor\\Gone]\r\n"
                              "; about Gone\r\n"
                              "\"a\"=sz:\"b\"\r\n"
                              "[Software\\Pellmoor\\Arbo Utility\\File List]\r\n"
                              "\"File 3\"=hex:01,02\r\n"
                              "; the end";
    {
        QFile file(hkcuFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    HKEY list = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software\\Pellmoor\\Arbo Utility\\File List"),
                           0, KEY_ALL_ACCESS, &list),
              ERROR_SUCCESS);
    // A new value goes into the key's last section, after the values there and before the comment
    // that closes the file.
    ASSERT_EQ(setText(list, QStringLiteral("RFL Max Entries"), QStringLiteral("9")), ERROR_SUCCESS);
    // Only the data changes on this line; the name keeps its stored spelling "Old".
    ASSERT_EQ(setText(list, QStringLiteral("old"), QStringLiteral("y")), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(list, QStringLiteral("File 3")), ERROR_SUCCESS);
    RegCloseKey(list);
    // The key's header and value lines go, but the comment between them stays, and in the result
    // it follows the first File List section.
    ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Pellmoor\\Gone")), ERROR_SUCCESS);
    // A new key gets a section at the end of the file. The former last line first receives an end
    // of its own, a plain "\n", and the new header ends in "\r\n" like the rest.
    RegCloseKey(create(QStringLiteral("Software\\Pellmoor\\New")));

    QFile file(hkcuFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    EXPECT_EQ(QString::fromUtf8(after), QString::fromUtf8("; my settings\r\n"
                                                          "ArbouRegistry 1\r\n"
                                                          "\r\n"
                                                          "[Software\\Pellmoor\\Arbo Utility\\File List]\r\n"
                                                          "; the files I use most\r\n"
                                                          "  \"File 1\" = sz: \"C:\\\\a.pjc\"\r\n"
                                                          "\"File 2\"=dword:0000002a\r\n"
                                                          "\"Old\"=sz:\"y\"\r\n"
                                                          "; about Gone\r\n"
                                                          "[Software\\Pellmoor\\Arbo Utility\\File List]\r\n"
                                                          "\"RFL Max Entries\"=sz:\"9\"\r\n"
                                                          "; the end\n"
                                                          "[Software\\Pellmoor\\New]\r\n"))
        << after.constData();
}

// A change is made on the file as it is, even when another program replaced
// it with one of the same size and time.
TEST_F(RegistryTest, ChangeSeesAFileWithTheSameSizeAndTime)
{
    RegistryHiveFile hive(hkcuFile());
    auto write = [&](const QString& name) {
        return hive.update([&](RegistryKeyNode& root, bool& changed) {
            root.addSubkey(QStringLiteral("K"))->setValue(name, REG_BINARY, QByteArray("x"));
            changed = true;
            return 0;
        });
    };
    ASSERT_EQ(write(QStringLiteral("a")), 0);
    QFile file(hkcuFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.contains("\"a\""));
    // The replacement has the same length, so the file's size cannot give the change away.
    bytes.replace("\"a\"", "\"b\"");
    // readAll left the position at the end; without going back, the bytes would be appended.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing flushes the written bytes, which sets a new modification time. The old time can
    // therefore only be put back afterwards, on a file opened again.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    ASSERT_EQ(write(QStringLiteral("c")), 0);
    const RegistryKeyNode* key = hive.root().find({QStringLiteral("K")});
    ASSERT_NE(key, nullptr);
    // The hive's memory still held "a" when it wrote "c". Finding "b" in its place shows that the
    // update started from the file's content and not from memory or a comparison of size and time.
    EXPECT_EQ(key->findValue(QStringLiteral("a")), nullptr);
    EXPECT_NE(key->findValue(QStringLiteral("b")), nullptr);
    EXPECT_NE(key->findValue(QStringLiteral("c")), nullptr);
}

// The child half of the next test: writes 40 values when asked to.
TEST(RegistryChild, WriteValues)
{
    // This is a plain test without the fixture, whose SetUp would replace the folder received from
    // the parent with a new one. In an ordinary run the variable is not set and the test is
    // skipped.
    const QString prefix = qEnvironmentVariable("ARBOU_REGISTRY_TEST_CHILD");
    if (prefix.isEmpty())
        GTEST_SKIP() << "run by TwoProcessesWritingAtOnceLoseNothing";
    // Opening, setting and closing in each round makes 40 separate changes, which gives the two
    // processes many chances to fall between each other's reads and writes.
    for (int i = 0; i < 40; ++i) {
        HKEY key = 0;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, QStringLiteral("Shared"), 0, KEY_ALL_ACCESS, &key,
                                 &disposition),
                  ERROR_SUCCESS);
        const quint32 n = quint32(i);
        ASSERT_EQ(RegSetValueEx(key, prefix + QString::number(i), REG_DWORD,
                                reinterpret_cast<const quint8*>(&n), 4),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    QProcess children[2];
    // Different prefixes keep the names apart, a0 to a39 and b0 to b39, so neither child
    // overwrites a value of the other by design.
    const QString prefixes[2] = {QStringLiteral("a"), QStringLiteral("b")};
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ARBOU_REGISTRY_TEST_CHILD"), prefixes[i]);
        environment.insert(QStringLiteral("ARBOU_REGISTRY_DIR"), m_dir.path());
        children[i].setProcessEnvironment(environment);
        // Runs this very program again, limited to the child test. applicationFilePath needs a
        // QCoreApplication to exist, so the program's main has to create one.
        children[i].start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--gtest_filter=RegistryChild.WriteValues")});
    }
    // Waiting begins only after both have been started; waiting inside the first loop would run
    // them one after the other and test nothing. A failed assertion in a child shows as a nonzero
    // exit code, and its output is then printed.
    for (QProcess& child : children) {
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData();
    }
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Shared"), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    // Two children with 40 values each. A smaller number would mean that one process saved a hive
    // it had read before the other's last change.
    EXPECT_EQ(values, 80u);
    RegCloseKey(key);
}

} // namespace
