/*
 * Checks how a UserFolders object lays out the user's data folder, working on real files in a
 * temporary directory. Each test puts files in place with touch(), runs the code through create(),
 * then looks at the folder paths, the disk and the collected messages. Calling create() again in
 * the same test stands for a later program start, because the files on disk stay while the
 * UserFolders object is new.
 */
#include "app/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Makes the parent folders first, since QFile::open does not create them. WriteOnly empties an
// existing file, so a second call replaces its text. A failed ASSERT here leaves only this helper,
// and the test goes on.
void touch(const QString& file, const QByteArray& text = "x")
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A file that cannot be opened reads as empty, so comparing with a non-empty text also proves that
// the file exists.
QByteArray read(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UserFoldersTest : public ::testing::Test
{
  protected:
    UserFolders create()
    {
        UserFolders folders;
        // The handler holds a pointer to the fixture, so the returned object must not report
        // anything after the test ends. Messages of several create() calls add up in one list.
        folders.ShowMessage = [this](const QString& text) { messages << text; };
        folders.Create(docs(), program());
        return folders;
    }
    QString docs() const { return m_dir.filePath(QStringLiteral("Documents")); }
    QString program() const { return m_dir.filePath(QStringLiteral("program")); }
    QString user(const QString& rest) const { return docs() + QStringLiteral("/Arbo Utility/") + rest; }

    QStringList messages;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(UserFoldersTest, FreshStartMakesEveryFolderEvenWithoutDocuments)
{
    // Only the program folder is made here. Documents does not exist yet, so Create has to make
    // that level too.
    touch(program() + QStringLiteral("/Rules/names.u5rn"), "If Surname");
    const UserFolders folders = create();
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('\n'));
    EXPECT_EQ(folders.DataFolder, docs() + QStringLiteral("/Arbo Utility/"));
    EXPECT_EQ(folders.LogsFolder, user(QStringLiteral("Logs/")));
    EXPECT_EQ(folders.RulesFolder, user(QStringLiteral("Rules/")));
    EXPECT_TRUE(QDir(user(QStringLiteral("Logs"))).exists());
    EXPECT_EQ(read(user(QStringLiteral("Rules/names.u5rn"))), QByteArray("If Surname"));
}

TEST_F(UserFoldersTest, OldLogFolderBecomesLogsOnlyWhenLogsIsMissing)
{
    touch(docs() + QStringLiteral("/Arbo Utility Logs/20240101-120000.log"), "old");
    create();
    EXPECT_EQ(read(user(QStringLiteral("Logs/20240101-120000.log"))), QByteArray("old"));
    EXPECT_FALSE(QDir(docs() + QStringLiteral("/Arbo Utility Logs")).exists());

    // Both exist: the old one is left alone.
    touch(docs() + QStringLiteral("/Arbo Utility Logs/second.log"), "again");
    create();
    EXPECT_TRUE(QFile::exists(docs() + QStringLiteral("/Arbo Utility Logs/second.log")));
    EXPECT_FALSE(QFile::exists(user(QStringLiteral("Logs/second.log"))));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UserFoldersTest, ShippedRulesAreCopiedOnceAndNeverAgain)
{
    touch(program() + QStringLiteral("/Rules/a.u5rp"), "shipped");
    create();
    // Gives the copied file a different text from the shipped one, so a second copy would be
    // noticed. The added b.u5rc shows that an existing Rules folder gets no new files either.
    touch(user(QStringLiteral("Rules/a.u5rp")), "edited by the user");
    touch(program() + QStringLiteral("/Rules/b.u5rc"), "new in an update");
    create();
    EXPECT_EQ(read(user(QStringLiteral("Rules/a.u5rp"))), QByteArray("edited by the user"));
    EXPECT_FALSE(QFile::exists(user(QStringLiteral("Rules/b.u5rc"))));
}

TEST_F(UserFoldersTest, FailuresAreShownAndLoadingGoesOn)
{
    // A file where the user folder should be: nothing below it can be made.
    touch(docs() + QStringLiteral("/Arbo Utility"), "in the way");
    const UserFolders folders = create();
    // Has to stop the test on a wrong count, because the lines below index messages 0 to 2. Their
    // order is the order of the steps: user folder, logs, rules.
    ASSERT_EQ(messages.size(), 3) << qPrintable(messages.join('\n'));
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error creating user folder:\r\n")));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Error creating or moving log folder:\r\n")));
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("Error creating Rules folder:\r\n")));
    // The path is set even though the folder could not be made.
    EXPECT_EQ(folders.LogsFolder, user(QStringLiteral("Logs/")));
}
