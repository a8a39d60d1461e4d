#include "settings/WinRegistry.h"

#include "core/ArbouError.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

namespace
{

constexpr qint32 HKCU = WinRegistry::HKEY_CURRENT_USER;

class WinRegistryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("ARBOU_REGISTRY_DIR", m_dir.path().toUtf8());
    }

    // Runs f and returns the error it raised (number 0 when none).
    static ArbouError errorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const ArbouError& e) {
            return e;
        }
        return ArbouError(0, QString(), QString());
    }

    QTemporaryDir m_dir;
};

TEST_F(WinRegistryTest, RefusalsCarryTheirNumberSourceAndEmptyDescription)
{
    WinRegistry r;
    const QString longName(256, u'n');
    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
        const char* source;
    };
    const Case cases[] = {
        {"hive 0x80000007", [&] { r.OpenKey(qint32(0x80000007u), "A", WinRegistry::KEY_READ); }, 30256,
         "WinRegistry::OpenKey"},
        {"hive 0", [&] { r.CreateKey(0, "A", WinRegistry::KEY_ALL_ACCESS, false); }, 30256,
         "WinRegistry::CreateKey"},
        {"subkey of 256", [&] { r.OpenKey(HKCU, QString(256, u'k'), WinRegistry::KEY_READ); }, 30257,
         "WinRegistry::OpenKey"},
        {"subkey with leading backslash",
         [&] { r.CreateKey(HKCU, "\\A", WinRegistry::KEY_ALL_ACCESS, false); }, 30257,
         "WinRegistry::CreateKey"},
        {"combined access", [&] { r.OpenKey(HKCU, "A", 0x20019 | 0x20006); }, 30258, "WinRegistry::OpenKey"},
        {"no key: DeleteKey", [&] { r.DeleteKey("A"); }, 30261, "WinRegistry::DeleteKey"},
        {"no key: SubkeyCount", [&] { r.SubkeyCount(); }, 30261, "WinRegistry::SubkeyCount"},
        {"no key: ValueCount", [&] { r.ValueCount(); }, 30261, "WinRegistry::ValueCount"},
        {"no key: GetSubkeyName", [&] { r.GetSubkeyName(0); }, 30261, "WinRegistry::GetSubkeyName"},
        {"no key: QueryValue", [&] { r.QueryValue("v"); }, 30261, "WinRegistry::QueryValue"},
        {"long value name before the key check", [&] { r.SaveValue(longName, 1); }, 30260,
         "WinRegistry::SaveValue"},
        {"long value name: DeleteValue", [&] { r.DeleteValue(longName); }, 30260, "WinRegistry::DeleteValue"},
        {"long value name: QueryValue", [&] { r.QueryValue(longName); }, 30260, "WinRegistry::QueryValue"},
    };
    for (const Case& c : cases) {
        const ArbouError e = errorOf(c.call);
        EXPECT_EQ(e.number(), c.number) << c.what;
        EXPECT_EQ(e.source(), QString::fromLatin1(c.source)) << c.what;
        EXPECT_EQ(e.description(), QString()) << c.what;
    }
    for (int n = 30256; n <= 30263; ++n)
        EXPECT_EQ(WinRegistry::GetErrorText(n), QString()) << n;
}

TEST_F(WinRegistryTest, ArgumentLimits)
{
    WinRegistry r;
    EXPECT_EQ(r.CreateKey(HKCU, QString(255, u'k'), WinRegistry::KEY_ALL_ACCESS, false), 1);
    EXPECT_EQ(r.CreateKey(HKCU, QString(), WinRegistry::KEY_ALL_ACCESS, false), 2); // the root itself
    r.OpenKey(HKCU, QString(), 0x20019);
    EXPECT_EQ(r.SubkeyCount(), 1);
    EXPECT_TRUE(WinRegistry::IsInvalidHive(qint32(0x80000007u)));
    EXPECT_TRUE(WinRegistry::IsInvalidHive(0));
    EXPECT_FALSE(WinRegistry::IsInvalidHive(qint32(0x80000006u)));
    EXPECT_TRUE(WinRegistry::IsUnsupportedType(2));
    EXPECT_TRUE(WinRegistry::IsUnsupportedType(7));
    EXPECT_FALSE(WinRegistry::IsUnsupportedType(4));
    for (qint32 access : {0xF003F, 1, 2, 0x20006, 0x20019, 4, 8, 0x10, 0x20})
        EXPECT_FALSE(r.IsInvalidAccess(access)) << access;
    EXPECT_TRUE(r.IsInvalidAccess(3));
}

TEST_F(WinRegistryTest, ValuesByKind)
{
    WinRegistry r;
    EXPECT_EQ(r.CreateKey(HKCU, "Software\\Test", WinRegistry::KEY_ALL_ACCESS, false), 1);
    r.SaveValue("", QStringLiteral("the default"));
    r.SaveValue("Short", QVariant::fromValue(qint16(-1)));
    r.SaveValue("Byte", QVariant::fromValue(quint8(200)));
    r.SaveValue("Long", QVariant(-70000));
    r.SaveValue("Text", QString(300, u'\u00e9'));
    r.SaveValue("Empty", QString());
    r.SaveValue("Bytes", QByteArray(32767, '\x7f'));

    EXPECT_EQ(r.QueryValue(""), QVariant(QStringLiteral("the default")));
    EXPECT_EQ(r.QueryValue("short"), QVariant(qint32(-1)));
    EXPECT_EQ(r.QueryValue("Byte"), QVariant(qint32(200)));
    EXPECT_EQ(r.QueryValue("Long"), QVariant(qint32(-70000)));
    EXPECT_EQ(r.QueryValue("Text"), QVariant(QString(300, u'\u00e9')));
    EXPECT_EQ(r.QueryValue("Empty"), QVariant(QString()));
    EXPECT_EQ(r.QueryValue("Bytes").toByteArray(), QByteArray(32767, '\x7f'));
    EXPECT_FALSE(r.QueryValue("Missing").isValid());
    EXPECT_EQ(r.ValueCount(), 7);

    struct Refused {
        const char* what;
        QString name;
        QVariant data;
        int number;
    };
    const Refused refused[] = {
        {"number as default value", QString(), QVariant(5), 30259},
        {"Boolean", "B", QVariant(true), 30259},
        {"floating point", "D", QVariant(1.5), 30259},
        {"Empty", "E", QVariant(), 30259},
        {"date", "T", QVariant(QDate(2024, 3, 5)), 30259},
        {"list", "L", QVariant(QVariantList{1, 2}), 30259},
        {"too many bytes", "X", QVariant(QByteArray(32768, 'x')), 6},
    };
    for (const Refused& c : refused) {
        const ArbouError e = errorOf([&] { r.SaveValue(c.name, c.data); });
        EXPECT_EQ(e.number(), c.number) << c.what;
        EXPECT_EQ(e.source(), QStringLiteral("WinRegistry::SaveValue")) << c.what;
    }
    EXPECT_EQ(r.ValueCount(), 7);

    // Types the class does not read, written by some other program.
    Registry::HKEY key = 0;
    ASSERT_EQ(Registry::RegOpenKeyEx(Registry::HKEY_CURRENT_USER, "Software\\Test", 0,
                                     Registry::KEY_ALL_ACCESS, &key),
              0);
    const QByteArray text = Registry::TextData("%TEMP%");
    const auto* bytes = reinterpret_cast<const quint8*>(text.constData());
    ASSERT_EQ(Registry::RegSetValueEx(key, "Expand", Registry::REG_EXPAND_SZ, bytes, text.size()), 0);
    ASSERT_EQ(Registry::RegSetValueEx(key, "Multi", Registry::REG_MULTI_SZ, bytes, text.size()), 0);
    ASSERT_EQ(Registry::RegSetValueEx(key, "None", Registry::REG_NONE, nullptr, 0), 0);
    Registry::RegCloseKey(key);
    for (const char* name : {"Expand", "Multi"}) {
        const ArbouError e = errorOf([&] { r.QueryValue(name); });
        EXPECT_EQ(e.number(), 30262) << name;
        EXPECT_EQ(e.source(), QStringLiteral("WinRegistry::QueryValue"));
    }
    EXPECT_FALSE(r.QueryValue("None").isValid());
}

TEST_F(WinRegistryTest, KeysCountsAndEnumeration)
{
    WinRegistry r;
    r.CreateKey(HKCU, "P\\b", WinRegistry::KEY_ALL_ACCESS, false);
    r.CreateKey(HKCU, "P\\A", WinRegistry::KEY_ALL_ACCESS, false);
    r.SaveValue("x", 1);
    r.OpenKey(HKCU, "p", WinRegistry::KEY_ALL_ACCESS);
    EXPECT_EQ(r.SubkeyCount(), 2);
    EXPECT_EQ(r.ValueCount(), 0);
    EXPECT_EQ(r.GetSubkeyName(0), QStringLiteral("A"));
    EXPECT_EQ(r.GetSubkeyName(1), QStringLiteral("b"));

    ArbouError e = errorOf([&] { r.GetSubkeyName(2); });
    EXPECT_EQ(e.number(), 259);
    EXPECT_EQ(e.description(), QStringLiteral("No more data is available.\r\n"));
    e = errorOf([&] { r.GetValueName(-1); });
    EXPECT_EQ(e.number(), 30263);
    EXPECT_EQ(e.source(), QStringLiteral("WinRegistry::GetValueName"));

    // Not recursive: the key with subkeys is refused by the system.
    e = errorOf([&] { r.DeleteKey(""); });
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.source(), QStringLiteral("WinRegistry::DeleteKey"));
    EXPECT_EQ(e.description(), QStringLiteral("Access is denied.\r\n"));

    r.DeleteKey("Missing"); // quietly nothing
    r.DeleteKey("b");
    EXPECT_EQ(r.SubkeyCount(), 1);

    r.OpenKey(HKCU, "P\\A", WinRegistry::KEY_ALL_ACCESS);
    EXPECT_EQ(r.GetValueName(0), QStringLiteral("x"));
    e = errorOf([&] { r.DeleteValue("nothing"); });
    EXPECT_EQ(e.number(), 2);
    EXPECT_EQ(e.description(), QStringLiteral("The system cannot find the file specified.\r\n"));
    r.DeleteValue("X");
    EXPECT_EQ(r.ValueCount(), 0);

    // Deleting the current key itself: it stays current and fails from then on.
    r.SaveValue("y", 2);
    r.DeleteKey("");
    e = errorOf([&] { r.ValueCount(); });
    EXPECT_EQ(e.number(), 1018);
    EXPECT_EQ(e.source(), QStringLiteral("WinRegistry::ValueCount"));
    EXPECT_EQ(r.CreateKey(HKCU, "P\\A", WinRegistry::KEY_ALL_ACCESS, false), 1);
    EXPECT_EQ(r.ValueCount(), 0);
}

TEST_F(WinRegistryTest, OpenFailuresAndTheCurrentKey)
{
    WinRegistry r;
    r.CreateKey(HKCU, "Here", WinRegistry::KEY_ALL_ACCESS, false);
    r.SaveValue("v", 1);

    // A refused argument keeps the current key.
    EXPECT_EQ(errorOf([&] { r.OpenKey(HKCU, "\\Elsewhere", WinRegistry::KEY_READ); }).number(), 30257);
    EXPECT_EQ(r.QueryValue("v"), QVariant(1));

    // A failed open leaves none.
    const ArbouError e = errorOf([&] { r.OpenKey(HKCU, "Software\\Nowhere", WinRegistry::KEY_READ); });
    EXPECT_EQ(e.number(), 2);
    EXPECT_EQ(e.source(), QStringLiteral("WinRegistry::OpenKey"));
    EXPECT_EQ(e.description(), QStringLiteral("Key not 'Software\\Nowhere' not found"));
    EXPECT_EQ(errorOf([&] { r.QueryValue("v"); }).number(), 30261);

    // The machine-wide hive is read-only.
    const ArbouError denied = errorOf([&] {
        r.CreateKey(WinRegistry::HKEY_LOCAL_MACHINE, "Software\\X", WinRegistry::KEY_ALL_ACCESS, false);
    });
    EXPECT_EQ(denied.number(), 5);
    EXPECT_EQ(denied.source(), QStringLiteral("WinRegistry::CreateKey"));

    // A read-only open cannot write.
    r.OpenKey(HKCU, "Here", WinRegistry::KEY_READ);
    EXPECT_EQ(errorOf([&] { r.SaveValue("w", 1); }).number(), 5);
    r.CloseKey();
    r.CloseKey();
    EXPECT_EQ(errorOf([&] { r.ValueCount(); }).number(), 30261);
}

// A damaged settings file is refused by every call; the error names the file
// and the line at fault, so the user can mend it.
TEST_F(WinRegistryTest, DamagedSettingsFileIsNamedInTheError)
{
    const QString path = m_dir.filePath(QStringLiteral("registry-hkcu.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ArbouRegistry 1\n[Software]\n\"v\"=dword:12\n");
    }
    const QString expected = QStringLiteral("The configuration registry database is corrupt.\r\n") +
                             QDir::toNativeSeparators(path) + QStringLiteral(", line 3: bad value data");
    WinRegistry r;
    const ArbouError created =
        errorOf([&] { r.CreateKey(HKCU, "Software\\Pellmoor", WinRegistry::KEY_ALL_ACCESS, false); });
    EXPECT_EQ(created.number(), 1009);
    EXPECT_EQ(created.source(), QStringLiteral("WinRegistry::CreateKey"));
    EXPECT_EQ(created.description(), expected);
    const ArbouError opened = errorOf([&] { r.OpenKey(HKCU, "Software", WinRegistry::KEY_READ); });
    EXPECT_EQ(opened.number(), 1009);
    EXPECT_EQ(opened.description(), expected);
}

} // namespace
