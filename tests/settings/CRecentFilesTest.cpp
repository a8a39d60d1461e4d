#include "settings/CRecentFiles.h"

#include "core/ArbouError.h"
#include "settings/Preferences.h"
#include "settings/WinRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

const QString kListKey = QStringLiteral("Software\\Pellmoor\\Arbo Utility\\File List");

class CRecentFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("ARBOU_REGISTRY_DIR", m_dir.filePath("registry").toUtf8());
    }

    void store(const QStringList& paths, const QList<int>& numbers = {})
    {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const int n = numbers.isEmpty() ? int(i + 1) : numbers.at(i);
            Preferences::SaveRegString(kListKey, QString(), "File " + QString::number(n), paths.at(i));
        }
    }

    std::unique_ptr<CRecentFiles> load(qint16 maxEntries = 9, qint16 maxLength = 60)
    {
        auto list = std::make_unique<CRecentFiles>();
        list->setMaxEntries(maxEntries);
        if (maxLength != 60)
            list->setMaxLength(maxLength);
        QObject::connect(list.get(), &CRecentFiles::Change, [this] { ++m_changes; });
        list->setRegKey(kListKey);
        return list;
    }

    QString makeFile(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    static QStringList paths(const CRecentFiles& list)
    {
        QStringList out;
        for (const CRecentFile& entry : list)
            out << entry.Fullpath;
        return out;
    }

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
    int m_changes = 0;
};

TEST_F(CRecentFilesTest, ShortFormsOfWindowsAndNativePaths)
{
    struct Case {
        qint16 maxLength;
        QString path;
        QString expected;
    };
    const QString name59 = QString(55, u'n') + ".pjc";
    const Case cases[] = {
        {60, "C:\\Data\\Family\\smith.pjc", "C:\\Data\\Family\\smith.pjc"},
        {40, "D:\\Archive\\Old\\Projects\\Family\\Branches\\Western\\Line\\jones.pjc",
         "D:\\Archive\\Old\\Projects\\...\\jones.pjc"},
        {40, "/d/Archive/Old/Projects/Family/Branches/Western/Line/jones.pjc",
         "/d/Archive/Old/Projects/.../jones.pjc"},
        {60, "C:\\a\\" + QString(59, u'f'), "\\" + QString(59, u'f')},
        {60, "C:\\a\\" + QString(60, u'f'), QString(60, u'f')},
        {60, "C:\\a\\" + QString(62, u'f'), QString(57, u'f') + "..."},
        {60, "C:\\a\\" + QString(57, u'f'), "..\\" + QString(57, u'f')},
        {60, "C:\\a\\" + QString(55, u'f'), "C:\\a\\" + QString(55, u'f')},
        {60, "/home/a/" + QString(59, u'f'), "/" + QString(59, u'f')},
        {20, "C:\\" + QString(30, u'x') + "\\" + QString(12, u'f'), "C:\\...\\" + QString(12, u'f')},
        // No folder prefix fits: the short form stays as it was (empty).
        {20, "abcdefghijklmnop\\qrst\\" + QString(12, u'f'), QString()},
    };
    for (const Case& c : cases) {
        store({c.path});
        auto list = load(9, c.maxLength);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Item(1).ShortPath, c.expected) << qPrintable(c.path);
        EXPECT_LE(list->Item(1).ShortPath.size(), c.maxLength);
    }
    store({"C:\\Data\\Family\\smith.pjc"});
    EXPECT_EQ(load()->LastFolder(), QStringLiteral("C:\\Data\\Family\\"));
}

TEST_F(CRecentFilesTest, LoadStopsAtTheFirstGapAndSaveReplacesTheKey)
{
    store({"C:\\p\\1.pjc", "C:\\p\\2.pjc", "C:\\p\\4.pjc"}, {1, 2, 4});
    {
        auto list = load();
        EXPECT_EQ(paths(*list), (QStringList{"C:\\p\\1.pjc", "C:\\p\\2.pjc"}));
        EXPECT_EQ(m_changes, 1);
    } // released: written back
    WinRegistry r;
    r.OpenKey(WinRegistry::HKEY_CURRENT_USER, kListKey, WinRegistry::KEY_READ);
    EXPECT_EQ(r.ValueCount(), 2);
    EXPECT_EQ(r.QueryValue("File 2"), QVariant(QStringLiteral("C:\\p\\2.pjc")));
    EXPECT_FALSE(r.QueryValue("File 4").isValid());

    // An emptied list leaves no key behind.
    {
        auto list = load();
        list->RemoveEntry(1);
        list->RemoveEntry(1);
    }
    EXPECT_EQ(Preferences::QueryUserValue(kListKey, "File 1"), QVariant());
    EXPECT_EQ(
        errorOf([&] { r.OpenKey(WinRegistry::HKEY_CURRENT_USER, kListKey, WinRegistry::KEY_READ); }).number(),
        2);
}

TEST_F(CRecentFilesTest, SelectingFilesAndIndexes)
{
    const QString a = makeFile("a.pjc"), b = makeFile("b.pjc"), c = makeFile("c.pjc"), d = makeFile("d.pjc");
    const QString upperA = makeFile("A.pjc");
    store({a, b, c, d});
    auto list = load();
    m_changes = 0;

    list->SelectFile(3);
    EXPECT_EQ(paths(*list), (QStringList{c, a, b, d}));
    list->SelectFile(QStringLiteral("2"));
    EXPECT_EQ(paths(*list), (QStringList{a, c, b, d}));
    list->SelectFile(b);
    EXPECT_EQ(paths(*list), (QStringList{b, a, c, d}));
    list->SelectFile(upperA); // another spelling is another entry
    EXPECT_EQ(paths(*list), (QStringList{upperA, b, a, c, d}));
    EXPECT_EQ(m_changes, 4);
    EXPECT_EQ(list->LastFolder(), m_dir.path() + "/");

    ArbouError e = errorOf([&] { list->SelectFile(m_dir.filePath("missing.pjc")); });
    EXPECT_EQ(e.number(), -2147220977);
    EXPECT_EQ(e.description(), QStringLiteral("The path is invalid."));
    EXPECT_EQ(e.source(), QStringLiteral("CRecentFiles::SelectFile"));
    EXPECT_EQ(errorOf([&] { list->SelectFile(m_dir.path()); }).number(), -2147220977); // a folder
    e = errorOf([&] { list->SelectFile(9); });
    EXPECT_EQ(e.number(), -2147220982);
    EXPECT_EQ(e.description(), QStringLiteral("Item index invalid or out of bounds SetTopItem"));
    EXPECT_EQ(e.source(), QStringLiteral("CRecentFiles::SelectFile"));
    EXPECT_EQ(paths(*list), (QStringList{upperA, b, a, c, d}));
    EXPECT_EQ(m_changes, 4);

    e = errorOf([&] { list->RemoveEntry(6); });
    EXPECT_EQ(e.number(), -2147220982);
    EXPECT_EQ(e.description(), QStringLiteral("Collection item index is invalid RemoveEntry"));
    EXPECT_EQ(e.source(), QStringLiteral("CRecentFiles::RemoveEntry"));
    e = errorOf([&] { list->Item(0); });
    EXPECT_EQ(e.description(), QStringLiteral("Collection item index is invalid"));
    EXPECT_EQ(e.source(), QStringLiteral("CRecentFiles::Item"));

    const QString folder = list->LastFolder();
    list->RemoveEntry(1);
    EXPECT_EQ(list->LastFolder(), folder);
}

TEST_F(CRecentFilesTest, LimitsOnEntriesAndLength)
{
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine << makeFile(QStringLiteral("f%1.pjc").arg(i));
    store(nine);
    auto list = load();
    const QString fresh = makeFile("new.pjc");
    list->SelectFile(fresh);
    EXPECT_EQ(list->Count(), 9);
    EXPECT_EQ(list->Item(1).Fullpath, fresh);
    EXPECT_EQ(list->Item(9).Fullpath, nine.at(7));

    m_changes = 0;
    list->setMaxEntries(5);
    EXPECT_EQ(list->Count(), 5);
    EXPECT_EQ(m_changes, 1);
    list->setMaxEntries(9);
    EXPECT_EQ(m_changes, 1);

    ArbouError e = errorOf([&] { list->setMaxEntries(0); });
    EXPECT_EQ(e.number(), -2147220980);
    EXPECT_EQ(e.description(), QStringLiteral("Must be positive integer."));
    EXPECT_EQ(e.source(), QStringLiteral("CRecentFiles::LetMaxEntries"));
    e = errorOf([&] { list->setMaxLength(-1); });
    EXPECT_EQ(e.number(), -2147220980);
    EXPECT_EQ(e.source(), QStringLiteral("CRecentFiles::MaxLength"));
    e = errorOf([&] { list->setLastFolder(m_dir.filePath("nothing here/")); });
    EXPECT_EQ(e.number(), -2147220977);
    EXPECT_EQ(e.source(), QStringLiteral("CRecentFiles::LetLastFolder"));
    list->setLastFolder(m_dir.path() + "/");
    EXPECT_EQ(list->LastFolder(), m_dir.path() + "/");
}

TEST_F(CRecentFilesTest, LoadFailures)
{
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("C:\\p\\%1.pjc").arg(i);
    store(ten);
    CRecentFiles list;
    list.setMaxEntries(9);
    ArbouError e = errorOf([&] { list.setRegKey(kListKey); });
    EXPECT_EQ(e.number(), -2147220982);
    EXPECT_EQ(e.description(), QStringLiteral("Invalid level parameter"));
    EXPECT_EQ(e.source(), QStringLiteral("CRecentFiles::InsertEntry"));
    EXPECT_EQ(list.Count(), 8); // entry 9 was dropped before the refusal
    EXPECT_EQ(list.Item(8).Fullpath, ten.at(7));

    CRecentFiles unlimited;
    EXPECT_EQ(errorOf([&] { unlimited.LoadFromKey(kListKey); }).description(),
              QStringLiteral("Invalid level parameter"));

    // A top entry without any folder separator cannot be shortened.
    Preferences::SaveRegString(kListKey, QString(), "File 1", "plain.pjc");
    CRecentFiles plain;
    plain.setMaxEntries(9);
    e = errorOf([&] { plain.LoadFromKey(kListKey); });
    EXPECT_EQ(e.number(), 9);
    EXPECT_EQ(e.source(), QStringLiteral("CRecentFiles::InsertEntry"));
}

} // namespace
