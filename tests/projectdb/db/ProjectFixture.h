#pragma once

#include "core/ArbouError.h"
#include "projectdb/CArboDB.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A project built from a description in a folder of its own, and a CArboDB
// whose shown errors are kept for the test instead of a message box.
class ProjectFixture : public ::testing::Test
{
  protected:
    QString build(const QString& description, const QString& subFolder = QStringLiteral("p"))
    {
        const ProjectDescription d = ProjectDescription::parse(description);
        const QString folder = m_dir.filePath(subFolder);
        ProjectBuilder::build(d, folder);
        return ProjectBuilder::projectFile(d, folder);
    }

    std::unique_ptr<CArboDB> makeDb()
    {
        auto db = std::make_unique<CArboDB>();
        db->ShowErrorMessage = [this](const ArbouError& e) { shown.push_back(e); };
        return db;
    }

    // Builds and opens; the test fails when the open does.
    std::unique_ptr<CArboDB> open(const QString& description)
    {
        auto db = makeDb();
        db->SetProjectFile(build(description));
        EXPECT_TRUE(db->OpenProject()) << (shown.empty() ? "" : qPrintable(shown.back().description()));
        return db;
    }

    QString folder(const QString& subFolder = QStringLiteral("p")) const { return m_dir.filePath(subFolder); }

    std::vector<ArbouError> shown;

  private:
    QTemporaryDir m_dir;
};
