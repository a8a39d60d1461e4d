#pragma once

// The sample project (examples/sample.txt) opened in a real main window, for
// the tests that drive a tool from its panel as a user does: the project's
// files before and after, the panel's controls by name, and the run button
// pressed with Log Only as given. A test target using it defines
// ARBOU_SOURCE_DIR.

#include "tests/app/AppFixture.h"

#include "app/ToolFrames.h"
#include "core/Windows1252.h"
#include "settings/windows/Log.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPushButton>

class SamplePanelFixture : public AppFixture
{
  protected:
    QString folder;

    void SetUp() override
    {
        AppFixture::SetUp();
        folder = path(QStringLiteral("sample"));
        const ProjectDescription description =
            ProjectDescription::parseFile(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
        ProjectBuilder::build(description, folder);
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        auto fake = std::make_unique<FakeQuestions>();
        questions = fake.get();
        window->setQuestions(std::move(fake));
        window->Form_Load();
        ASSERT_TRUE(window->LoadProject(ProjectBuilder::projectFile(description, folder)));
    }

    void TearDown() override
    {
        Log::Instance().hide();
        window.reset();
        AppFixture::TearDown();
    }

    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> all;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // The program's own indexes ("style_idx.cdx", ...) are its
            // temporaries, made while lists are filled and deleted when a
            // run closes its tables; Arbo never reads them.
            if (f.fileName().endsWith(QStringLiteral("_idx.cdx"), Qt::CaseInsensitive))
                continue;
            if (f.open(QIODevice::ReadOnly))
                all[QFileInfo(f.fileName()).fileName()] = f.readAll();
        }
        return all;
    }
    QStringList changed(const QMap<QString, QByteArray>& before) const
    {
        QStringList names;
        const auto after = files();
        for (auto it = after.begin(); it != after.end(); ++it)
            if (before.value(it.key()) != it.value())
                names << it.key();
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!after.contains(it.key()))
                names << it.key();
        return names;
    }

    template <class T> T* control(const QString& name)
    {
        auto* found = qobject_cast<T*>(window->Frames->Control(name));
        EXPECT_TRUE(found) << name.toStdString();
        return found;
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
        const QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Time);
        if (names.isEmpty())
            return QString();
        QFile log(logs.filePath(names.first()));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return Windows1252::decode(log.readAll());
    }

    std::unique_ptr<frmMain> window;
    FakeQuestions* questions = nullptr;
};
