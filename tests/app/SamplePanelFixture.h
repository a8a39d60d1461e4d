#pragma once

// The sample project (examples/sample.txt) opened in a real main window, for
// the tests that drive a tool from its panel as a user does: the project's
// files before and after, the panel's controls by name, the run button
// pressed with Log Only as given and the run's log. The project is built by
// the fixture builder (tests/support); a test that needs more in it overrides
// description(). A test target using it defines ARBOU_SOURCE_DIR.

#include "tests/app/AppFixture.h"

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
#include <QMap>
#include <QPushButton>

#include <functional>

class SamplePanelFixture : public AppFixture
{
  protected:
    // What a snapshot of the project folder holds.
    enum class Snapshot {
        // Every file.
        AllFiles,
        // Every file but the program's own indexes ("style_idx.cdx", ...):
        // its temporaries, made while lists are filled and deleted when a
        // run closes its tables; Arbo never reads them.
        WithoutTemporaryIndexes,
        // The project's own files ("Sample*"), whatever else comes and goes.
        ProjectFiles,
    };

    explicit SamplePanelFixture(Snapshot which = Snapshot::WithoutTemporaryIndexes) : snapshot(which) {}

    QString folder;
    QString projectFile;
    std::unique_ptr<frmMain> window;
    FakeQuestions* questions = nullptr;
    // What files() holds.
    Snapshot snapshot;

    void SetUp() override
    {
        AppFixture::SetUp();
        folder = path(QStringLiteral("sample"));
        const ProjectDescription project = description();
        ProjectBuilder::build(project, folder);
        projectFile = ProjectBuilder::projectFile(project, folder);
        window = std::make_unique<frmMain>(arguments());
        auto fake = std::make_unique<FakeQuestions>();
        questions = fake.get();
        window->setQuestions(std::move(fake));
        window->Form_Load();
        beforeLoad();
        ASSERT_TRUE(window->LoadProject(projectFile));
    }

    void TearDown() override
    {
        Log::Instance().hide();
        window.reset();
        AppFixture::TearDown();
    }

    // The project the test opens: the sample as it is.
    virtual ProjectDescription description() const
    {
        return ProjectDescription::parseFile(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
    }
    // The sample with more description text after it.
    static ProjectDescription sampleWith(const QString& more)
    {
        QFile sample(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        return ProjectDescription::parse(QString::fromUtf8(sample.readAll()) + more);
    }
    // The program's command line.
    virtual QStringList arguments() const { return {QStringLiteral("arbou")}; }
    // Called with the window loaded, before the project opens.
    virtual void beforeLoad() {}

    // The project folder's files by their path inside it.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> all;
        const QDir top(folder);
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            const QString name = QFileInfo(f.fileName()).fileName();
            if (snapshot == Snapshot::WithoutTemporaryIndexes &&
                name.endsWith(QStringLiteral("_idx.cdx"), Qt::CaseInsensitive))
                continue;
            if (snapshot == Snapshot::ProjectFiles &&
                !name.startsWith(QStringLiteral("Sample"), Qt::CaseInsensitive))
                continue;
            if (f.open(QIODevice::ReadOnly))
                all[top.relativeFilePath(f.fileName())] = f.readAll();
        }
        return all;
    }
    // The files whose bytes differ between the snapshots, or that came or
    // went.
    static QStringList changed(const QMap<QString, QByteArray>& before,
                               const QMap<QString, QByteArray>& after)
    {
        QStringList names;
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!before.contains(it.key()) || before.value(it.key()) != it.value())
                names << it.key();
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!after.contains(it.key()))
                names << it.key();
        return names;
    }
    QStringList changed(const QMap<QString, QByteArray>& before) const { return changed(before, files()); }

    template <class T> T* control(const QString& name) const
    {
        auto* found = qobject_cast<T*>(window->Frames->Control(name));
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    // Chooses the entry of that text in the combo box.
    void choose(const QString& combo, const QString& text) const
    {
        QComboBox* box = control<QComboBox>(combo);
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
    }

    // The newest log's text ("" when there is none).
    QString lastLog() const
    {
        QDir logs(window->LogsFolder);
        const QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time);
        if (names.isEmpty())
            return QString();
        QFile log(logs.filePath(names.first()));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return Windows1252::decode(log.readAll());
    }
    // The newest log's text, the log removed so that the next run's is the
    // newest.
    QString takeLog() const
    {
        const QString text = lastLog();
        QDir logs(window->LogsFolder);
        const QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time);
        if (!names.isEmpty())
            logs.remove(names.first());
        return text;
    }

    // Presses the frame's run button with Log Only as given; the run's log.
    QString press(int frame, bool logOnly)
    {
        window->Frames->chkLogOnly->setChecked(logOnly);
        QDir logs(window->LogsFolder);
        for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files))
            logs.remove(name);
        auto* runButton = window->Frames->RunButton(frame);
        EXPECT_TRUE(runButton->isEnabled());
        runButton->click();
        return lastLog();
    }

    // Shows the frame, sets its options, presses its run button (or the
    // named button of the panel) with Log Only as given and OK to the
    // confirmation; the run's log, taken.
    QString run(int frame, bool logOnly, const std::function<void()>& setOptions,
                const QString& button = QString())
    {
        window->ShowToolFrame(frame);
        QPushButton* runButton =
            button.isEmpty() ? window->Frames->RunButton(frame) : control<QPushButton>(button);
        setOptions();
        EXPECT_TRUE(runButton->isEnabled()) << frame;
        window->Frames->chkLogOnly->setChecked(logOnly);
        questions->answers = {IUserQuestions::OK};
        runButton->click();
        return takeLog();
    }
};
