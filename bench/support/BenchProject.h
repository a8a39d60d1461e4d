#pragma once

#include "tests/support/ProjectGenerator.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The project a benchmark program runs on: the folder that --project names
// (generated there first when it holds no project), else one generated on
// first use into a temporary folder (deleted at the end), with
// BenchOptions::people() people; the counts of a generated project are
// printed once. Runs that write work on copies of it (OpenCopy).
class BenchProject
{
  public:
    // Changes the program makes to the project once, before any run.
    using Prepare = std::function<void(const QString& folder)>;

    // `version` is the structure generated (8 or 4; --project is taken for
    // structure 8 only); `defaultPeople` the size without --people.
    // `prepare` works on a copy of a given project, so that the given folder
    // stays as it is.
    explicit BenchProject(int version = 8, long defaultPeople = 100000, Prepare prepare = {});
    ~BenchProject();

    // The structure-8 project of the program's size.
    static BenchProject& shared();

    // The folder, the project made on the first call.
    const QString& folder();
    // Its project file (the *_.pjc in the folder).
    QString projectFile();
    // The people generated; for a given project, the records of its person
    // table.
    long people();

  private:
    void make();

    int version_;
    long defaultPeople_;
    Prepare prepare_;
    std::unique_ptr<QTemporaryDir> temporary_;
    QString folder_;
    long people_ = 0;
};
