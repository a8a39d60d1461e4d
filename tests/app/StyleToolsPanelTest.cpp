#include "tests/app/SamplePanelFixture.h"

#include "app/ToolFrames.h"
#include "core/Windows1252.h"
#include "settings/windows/Log.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace
{

// The capitalization and style tools from their panels to their logs, on
// the sample project: the options set through the controls as a user sets
// them, the run button pressed.
class StyleToolsPanelTest : public SamplePanelFixture
{
  protected:
    template <class T> T* control(const QString& name) const
    {
        T* c = qobject_cast<T*>(window->Frames->Control(name));
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    // Chooses the first entry whose text contains the given text.
    void choose(const QString& combo, const QString& text) const
    {
        QComboBox* c = control<QComboBox>(combo);
        int at = -1;
        for (int i = 0; i < c->count() && at < 0; ++i)
            if (c->itemText(i).contains(text))
                at = i;
        ASSERT_GE(at, 0) << text.toStdString();
        c->setCurrentIndex(at);
        emit c->activated(at);
    }

    // The files whose bytes differ, or that came or went.
    static QStringList changed(const QMap<QString, QByteArray>& before,
                               const QMap<QString, QByteArray>& after)
    {
        QStringList names;
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!before.contains(it.key()) || before.value(it.key()) != it.value())
                names << QFileInfo(it.key()).fileName();
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!after.contains(it.key()))
                names << QFileInfo(it.key()).fileName();
        return names;
    }

    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> all;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // The program's own indexes ("style_idx.cdx", ...) are its
            // temporaries, made while the style lists are filled.
            if (f.fileName().endsWith(QStringLiteral("_idx.cdx"), Qt::CaseInsensitive))
                continue;
            if (f.open(QIODevice::ReadOnly))
                all[f.fileName()] = f.readAll();
        }
        return all;
    }

    QString run(int frame, bool logOnly, const std::function<void()>& setOptions)
    {
        window->ShowToolFrame(frame);
        QPushButton* runButton = window->Frames->RunButton(frame);
        setOptions();
        EXPECT_TRUE(runButton->isEnabled()) << frame;
        window->Frames->chkLogOnly->setChecked(logOnly);
        questions->answers = {IUserQuestions::OK};
        runButton->click();
        QDir logs(window->LogsFolder);
        const QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time);
        if (names.isEmpty())
            return QString();
        QFile log(logs.filePath(names.first()));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = Windows1252::decode(log.readAll());
        log.close();
        logs.remove(names.first());
        return text;
    }

    struct Tool {
        int frame;
        std::function<void()> setOptions;
        QStringList logged;
    };

    std::vector<Tool> tools()
    {
        return {
            {6,
             [this] {
                 // Unchecking every part disables the run button.
                 for (int i = 0; i < 7; ++i)
                     control<QCheckBox>(QStringLiteral("chkNameFields(%1)").arg(i))->click();
                 EXPECT_FALSE(window->Frames->RunButton(6)->isEnabled());
                 for (int i = 0; i < 7; ++i)
                     control<QCheckBox>(QStringLiteral("chkNameFields(%1)").arg(i))->click();
             },
             {"#3, 'WILLIAM BRANDT', 'William Brandt'", "#6, 'ELLEN PRICE', 'Ellen Price'", "Names changed"}},
            {38,
             [this] {
                 choose(QStringLiteral("cmbCSStyle(0)"), QStringLiteral("Standard place"));
                 EXPECT_FALSE(window->Frames->RunButton(38)->isEnabled());
                 choose(QStringLiteral("cmbCSStyle(1)"), QStringLiteral("City and country"));
                 choose(QStringLiteral("cmbCSFilter(0)"), QStringLiteral("contain target"));
                 EXPECT_FALSE(window->Frames->RunButton(38)->isEnabled());
                 choose(QStringLiteral("cmbCSSubField(0)"), QStringLiteral("City"));
                 control<QLineEdit>(QStringLiteral("txtCSTarget(0)"))->setText(QStringLiteral("zanes"));
             },
             {"  Target text: \"zanes\"", "Place styles changed"}},
            {39,
             [this] {
                 choose(QStringLiteral("cmbCSStyle(2)"), QStringLiteral("Surname first again"));
                 choose(QStringLiteral("cmbCSStyle(3)"), QStringLiteral("Given names only"));
                 control<QCheckBox>(QStringLiteral("chkCSOptions(2)"))->click();
             },
             {"#5, 'Hartley, Samuel James', 'Samuel James'", "Name styles changed"}},
            // Merged into its twin under Log Only; after the real Change Name
            // Style run above nothing uses it any more.
            {46, [] {}, {"Name Style 5 'Surname first again'", "Styles (Before)=4"}},
        };
    }

};

TEST_F(StyleToolsPanelTest, LogOnlyRunsChangeNoByte)
{
    for (const Tool& tool : tools()) {
        const auto before = files();
        const QString log = run(tool.frame, true, tool.setOptions);
        for (const QString& line : tool.logged)
            EXPECT_TRUE(log.contains(line)) << tool.frame << "\n" << log.toStdString();
        EXPECT_FALSE(log.contains("*ERROR*")) << log.toStdString();
        EXPECT_EQ(changed(before, files()), QStringList()) << tool.frame;
        EXPECT_TRUE(window->isEnabled());
    }
}

TEST_F(StyleToolsPanelTest, RealRunsWriteWhatTheyLog)
{
    for (const Tool& tool : tools()) {
        const auto before = files();
        const QString log = run(tool.frame, false, tool.setOptions);
        for (const QString& line : tool.logged)
            EXPECT_TRUE(log.contains(line)) << tool.frame << "\n" << log.toStdString();
        EXPECT_FALSE(log.contains("*ERROR*")) << log.toStdString();
        EXPECT_FALSE(changed(before, files()).isEmpty()) << tool.frame;
    }
}

} // namespace
