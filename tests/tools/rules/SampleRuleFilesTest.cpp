/*
 * Puts each rule file of the source tree's data/Rules folder through an engine of its own: load,
 * compare the text with the bytes on disk, compile. The extension picks the mode, and the engine
 * must name the same extension back for it.
 */
#include "AnsweringQuestions.h"

#include "core/Windows1252.h"
#include "tools/rules/CRulesEngine.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// The rule files shipped with the program load in the mode of their
// extension, give back their text unchanged and compile.
TEST(SampleRuleFilesTest, EveryShippedFileLoadsAndCompiles)
{
    const QDir folder(QStringLiteral(ARBOU_SOURCE_DIR "/data/Rules"));
    const std::vector<RuleListItem> nameTags{{"<All name tag types>", 0}, {"Name-Std", 1}, {"Name-Marr", 3}};
    const QStringList files = folder.entryList({"*.u5rn", "*.u5rp", "*.u5rc"}, QDir::Files);
    // Without the fixed count, a wrong or empty folder would leave the loop nothing to do and the
    // test would pass. A new rule file needs this number raised.
    ASSERT_EQ(files.size(), 4);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const qint32 mode = name.endsWith("u5rn") ? 0 : name.endsWith("u5rp") ? 1 : 2;
        AnsweringQuestions questions;
        questions.inputs = {QStringLiteral("answer")};
        CRulesEngine engine(&questions);
        engine.Init(mode, {}, mode == 0 ? nameTags : std::vector<RuleListItem>{});
        EXPECT_EQ(engine.RuleFileExtension(), QFileInfo(name).suffix());
        engine.LoadRuleFile(folder.filePath(name));
        EXPECT_GT(engine.FilterCount() + engine.Terms(0).size(), 0);
        EXPECT_FALSE(engine.Terms(1).isEmpty());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Both sides are bytes, so a changed line end counts as a difference.
        EXPECT_EQ(Windows1252::encode(engine.RulesText(true)), file.readAll());
        EXPECT_TRUE(engine.Compile()) << engine.ErrorMessage().toStdString();
    }
}
