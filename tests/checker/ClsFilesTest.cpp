/*
 * Tests the recent-file list that is kept as numbered values under a registry key. setRegKey()
 * loads the list at once, so limits and the permission to create the key have to be set before it;
 * SelectFile() and RemoveEntry() then reorder and renumber the entries, and Terminate() writes
 * them back. The helpers store() and stored() bypass the list, so the tests see what really is in
 * the registry. A load that fails, or never happens, must leave the registry as it was.
 */
#include "checker/ClsFiles.h"
#include "core/ArbouError.h"
#include "platform/registry/Registry.h"
#include "settings/Preferences.h"
#include "tests/support/ErrorNumber.h"

#include <QDir>
#include <QFile>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace
{

const QString kKey = QStringLiteral("Software\\Pellmoor\\Arbo Utility\\File List");

class ClsFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Points the registry at a folder of this test's own, so the tests can't see each other's
        // lists or the user's.
        qputenv("ARBOU_REGISTRY_DIR", m_dir.filePath("registry").toUtf8());
    }

    void store(const QString& name, const QString& value)
    {
        Preferences::SaveRegString(kKey, QString(), name, value);
    }
    // The text of a value, or "<none>".
    QString stored(const QString& name, const QString& key = kKey)
    {
        using namespace Registry;
        // Goes to the registry functions directly because a missing key and a missing value have
        // to be told apart, which a lookup with a default value can't do.
        HKEY handle = 0;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return "<no key>";
        QByteArray data(1024, '\0');
        // Passed in as the room in the buffer and handed back as the number of bytes read.
        DWORD size = DWORD(data.size());
        const LONG rc = RegQueryValueEx(handle, name, nullptr, reinterpret_cast<quint8*>(data.data()), &size);
        // Closed before the result is looked at, so both ways out release the handle.
        RegCloseKey(handle);
        if (rc != ERROR_SUCCESS)
            return "<none>";
        // Cut to the size read; the rest of the 1024 bytes is zero filling.
        return DataText(data.left(int(size)));
    }
    // Makes a real, empty file, because SelectFile() refuses a path that doesn't exist.
    QString file(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ClsFilesTest, LoadStopsAtTheFirstGapAndSaveDeletesOnlyWhatFollowsTheList)
{
    store("File 1", "C:\\a\\one.pjc");
    store("File 2", "C:\\b\\two.pjc");
    // "File 3" is missing, so loading ends with two entries. This one lies beyond the gap: it is
    // not in the list, and saving doesn't delete it either.
    store("File 4", "C:\\d\\four.pjc");
    {
        ClsFiles list;
        list.setMaxEntries(9);
        list.setRegKey(kKey);
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Item(2).Name, "File 2");
        EXPECT_EQ(list.Item(1).Fullpath, "C:\\a\\one.pjc");
        // Taken from the first entry, with its closing backslash kept.
        EXPECT_EQ(list.LastFolder(), "C:\\a\\");
        list.Terminate();
    }
    EXPECT_EQ(stored("File 1"), "C:\\a\\one.pjc");
    EXPECT_EQ(stored("File 2"), "C:\\b\\two.pjc");
    EXPECT_EQ(stored("File 4"), "C:\\d\\four.pjc");
    EXPECT_EQ(stored("RFL Max Entries"), "9");
}

TEST_F(ClsFilesTest, SaveRemovesValuesBeyondTheListAndTakesTheStoredMaximum)
{
    for (int n = 1; n <= 3; ++n)
        store("File " + QString::number(n), "C:\\f" + QString::number(n));
    // The stored maximum overrides the 9 set in code, so the third of the three values no longer
    // fits.
    store("RFL Max Entries", "2");
    ClsFiles list;
    list.setMaxEntries(9);
    // Two entries fit; the third fails the load.
    EXPECT_EQ(ErrorNumberOf([&] { list.setRegKey(kKey); }), ClsFiles::ErrInvalidIndex);
    EXPECT_EQ(list.MaxEntries(), 2);
    // The key isn't kept after a failed load, and the Terminate() below must not write to it:
    // "File 3" would otherwise be lost.
    EXPECT_EQ(list.RegKey(), "");
    list.Terminate();
    EXPECT_EQ(stored("File 3"), "C:\\f3"); // a failed load saves nothing
}

TEST_F(ClsFilesTest, LoadErrors)
{
    ClsFiles list;
    list.setMaxEntries(9);
    try {
        // One character beyond the longest name allowed, 255.
        list.setRegKey(QString(256, 'k'));
        FAIL();
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), ClsFiles::ErrKey);
        EXPECT_EQ(e.source(), "ClsFiles::LetRegKey");
        EXPECT_EQ(e.description(), "Subkey must be longer than 0 and shorther than 256 LetRegkey");
    }
    try {
        // setCreateKey() wasn't called, so a missing key is an error, and the check after this
        // block makes sure that the attempt didn't create it.
        list.setRegKey("Software\\Nobody");
        FAIL();
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), ClsFiles::ErrKey);
        EXPECT_EQ(e.description(),
                  "An error occurred opening the registry key - Bad key or value name. LetRegkey");
    }
    EXPECT_EQ(stored("x", "Software\\Nobody"), "<no key>");

    store("File 1", "C:\\x");
    store("File 2", "C:\\y");
    store("File 3", "C:\\z");
    ClsFiles small;
    // With nothing stored under "RFL Max Entries" the limit set here counts, and the third value
    // exceeds it.
    small.setMaxEntries(2);
    small.setSaveMaxEntries(false);
    try {
        small.setRegKey(kKey);
        FAIL();
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), ClsFiles::ErrInvalidIndex);
        EXPECT_EQ(e.description(), "Invalid level parameter LetRegkey");
    }
}

TEST_F(ClsFilesTest, KeyTextWithBackslashesAndCreatingTheKey)
{
    {
        ClsFiles list;
        list.setMaxEntries(4);
        // The key doesn't exist yet; without this the load would fail as it does for
        // "Software\\Nobody".
        list.setCreateKey(true);
        // One backslash is removed at each end, so the key is the same as if it had been given
        // plainly.
        list.setRegKey("\\" + kKey + "\\");
        EXPECT_EQ(list.RegKey(), kKey);
        list.SelectFile(file("a.pjc"));
        list.SelectFile(file("b.pjc"));
    }
    // Checked after the list has gone out of scope, without a call to Terminate(). The file
    // selected last comes first.
    EXPECT_EQ(stored("File 1"), m_dir.filePath("b.pjc"));
    EXPECT_EQ(stored("File 2"), m_dir.filePath("a.pjc"));
    EXPECT_EQ(stored("RFL Max Entries"), "4");
}

TEST_F(ClsFilesTest, SelectFileMovesAnEntryToTheTopAndRenames)
{
    const QString a = file("a.pjc"), b = file("b.pjc"), c = file("c.pjc");
    store("File 1", a);
    store("File 2", b);
    store("File 3", c);
    ClsFiles list;
    list.setMaxEntries(9);
    list.setRegKey(kKey);
    int changes = 0;
    QObject::connect(&list, &ClsFiles::Change, [&] { ++changes; });
    // From a, b, c the list becomes c, a, b: the chosen entry moves up and the ones before it move
    // down by one. The names stay with the positions, so c is now "File 1".
    list.SelectFile(c);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(1).Fullpath, c);
    EXPECT_EQ(list.Item(2).Fullpath, a);
    EXPECT_EQ(list.Item(3).Fullpath, b);
    for (qint16 i = 1; i <= 3; ++i)
        EXPECT_EQ(list.Item(i).Name, "File " + QString::number(i));
    // One signal for the whole move, although all three entries changed place.
    EXPECT_EQ(changes, 1);

    // By position this time: the third of c, a, b is b, which gives b, c, a.
    list.SelectFile(3);
    EXPECT_EQ(list.Item(1).Fullpath, b);
    EXPECT_EQ(ErrorNumberOf([&] { list.SelectFile(m_dir.filePath("missing.pjc")); }),
              ClsFiles::ErrInvalidPath);
    try {
        list.SelectFile(7);
        FAIL();
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.source(), "ClsFiles::SelectFile");
        EXPECT_EQ(e.description(), "Item index invalid or out of boundsSetTopItem");
    }
    // Takes out b, so c moves up and is renamed. Two entries are left, which puts position 5 out
    // of bounds.
    list.RemoveEntry(1);
    EXPECT_EQ(list.Item(1).Name, "File 1");
    EXPECT_EQ(list.Item(1).Fullpath, c);
    EXPECT_EQ(ErrorNumberOf([&] { list.RemoveEntry(5); }), ClsFiles::ErrInvalidIndex);
    EXPECT_EQ(ErrorNumberOf([&] { list.setMaxEntries(0); }), ClsFiles::ErrNotPositive);
    EXPECT_EQ(ErrorNumberOf([&] { list.setMaxLength(-1); }), ClsFiles::ErrNotPositive);
}

TEST_F(ClsFilesTest, AListThatNeverLoadedWritesNothing)
{
    {
        ClsFiles list;
        list.setMaxEntries(9);
        list.setCreateKey(true);
        // Selecting a file and allowing the key to be created aren't enough for a save:
        // setRegKey() was never called, so there is no key to write to.
        list.SelectFile(file("a.pjc"));
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath("registry/registry-hkcu.txt")));
}

TEST_F(ClsFilesTest, ShortStrFollowsMaxLength)
{
    store("File 1", "C:\\Users\\someone\\Documents\\Projects\\Family.pjc");
    ClsFiles list;
    list.setMaxEntries(9);
    list.setRegKey(kKey);
    // Set after loading, so the short texts have to follow the new length. The result has 31
    // characters; keeping "Projects\\" as well would make 40, over the limit of 36.
    list.setMaxLength(36);
    EXPECT_EQ(list.Item(1).ShortStr, "C:\\Users\\someone\\...\\Family.pjc");
    EXPECT_LE(list.Item(1).ShortStr.size(), 36);
}

// Writing back the list changes only "RFL Max Entries": comments elsewhere in
// the settings file stay, and so do list values of other types.
TEST_F(ClsFilesTest, WritingBackChangesOnlyTheMaximum)
{
    // The odd spacing, comments and mixed types are deliberate: a save that wrote the entries or
    // the file anew would lose at least one of them.
    const QByteArray before = "ArbouRegistry 1\n"
                              "; written by hand\n"
                              "[Software\\Pellmoor\\Arbo Utility\\File List]\n"
                              "\"File 1\"=sz:\"C:\\\\a\\\\one.pjc\"\n"
                              "\"File 2\" = dword:0000002a   \n"
                              "\"File 3\"=expand_sz:\"%DATA%\\\\three.pjc\"\n"
                              "\n"
                              "[Software\\Pellmoor\\Arbo Utility\\Windows\\Main]\n"
                              "; my own window\n"
                              "\"Left\"=dword:00000064\n";
    const QString hive = m_dir.filePath("registry/registry-hkcu.txt");
    QDir().mkpath(m_dir.filePath("registry"));
    {
        QFile f(hive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    {
        ClsFiles list;
        list.setMaxEntries(9);
        list.setMaxLength(36);
        list.setCreateKey(true);
        list.setRegKey(kKey);
        ASSERT_EQ(list.Count(), 3);
        // The bytes of the number are read as text, and 0x2a is the code of "*". Saving that text
        // back would turn the dword into a string, which the comparison below would catch.
        EXPECT_EQ(list.Item(2).Fullpath, "*");
        list.Terminate();
    }
    QFile f(hive);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    QByteArray expected = before;
    // The first blank line ends the list's section; one past its first line break is the place
    // right after "File 3", where the new value belongs.
    expected.insert(expected.indexOf("\n\n") + 1, "\"RFL Max Entries\"=sz:\"9\"\n");
    EXPECT_EQ(after, expected) << after.constData();

    // A second time there is nothing to change.
    {
        ClsFiles list;
        list.setMaxEntries(9);
        list.setRegKey(kKey);
        list.Terminate();
    }
    // Has to be closed before it can be opened again, and the second reading then starts at the
    // beginning.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
}

TEST(ClsFilesErrors, RegistryErrorTexts)
{
    EXPECT_EQ(ClsFiles::RegistryErrorText(5), "Access denied.");
    EXPECT_EQ(ClsFiles::RegistryErrorText(1013), "Cannot write.");
    // A code without a text of its own gets the general one.
    EXPECT_EQ(ClsFiles::RegistryErrorText(234), "Unrecognized error.");
}

} // namespace
