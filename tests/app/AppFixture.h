#pragma once

#include "app/Module1Main.h"
#include "app/frmMain.h"
#include "projectdb/ProjectDbHooks.h"

#include <QDialog>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test of the main program gets its own home (Documents and the user
// folders), its own registry folder and start-up hooks that record instead
// of opening pages or boxes.
class AppFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("ARBOU_REGISTRY_DIR", m_dir.filePath(QStringLiteral("registry")).toUtf8());
        QDir().mkpath(m_dir.filePath(QStringLiteral("home")));
        Module1::ResetHooks();
        Module1::Hooks().OpenPage = [this](const QString& page) { shown << QStringLiteral("page:") + page; };
        Module1::Hooks().Warning = [this](const QString& title, const QString& text) {
            shown << QStringLiteral("box:") + title + QStringLiteral("|") + text;
        };
        Module1::Hooks().ShowModal = [this](QDialog& dialog) {
            shown << QStringLiteral("modal:") + dialog.windowTitle();
        };
        ProjectDbHooks::AskDataSet() = [this](const QList<Arbo_Utilities::DataSetChoice>&) {
            ++dataSetQuestions;
            return dataSetAnswer;
        };
    }

    void TearDown() override
    {
        Module1::ResetHooks();
        ProjectDbHooks::Reset();
        qputenv("HOME", m_oldHome);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString documents() const { return m_dir.filePath(QStringLiteral("home/Documents")); }

    // What the start-up showed, in order ("page:..." and "box:title|text").
    QStringList shown;
    // The data set the user picks when a project has two or more (-1
    // cancels), and how often the user was asked.
    qint32 dataSetAnswer = 1;
    int dataSetQuestions = 0;

  private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};
