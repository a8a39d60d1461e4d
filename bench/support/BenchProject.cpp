#include "bench/support/BenchProject.h"

#include "bench/support/BenchOptions.h"
#include "platform/xbase/CdxApi.h"
#include "projectdb/CArboDB.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace
{

QString projectFileIn(const QString& folder)
{
    const QStringList pjc = QDir(folder).entryList({QStringLiteral("*_.pjc")}, QDir::Files, QDir::Name);
    return pjc.isEmpty() ? QString() : QDir(folder).filePath(pjc.front());
}

void copyTree(const QDir& from, const QDir& to)
{
    QDir().mkpath(to.path());
    for (const QString& name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), to.filePath(name));
    for (const QString& name : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copyTree(QDir(from.filePath(name)), QDir(to.filePath(name)));
}

// The live records of the person table.
long countPeople(const QString& projectFile)
{
    CArboDB db;
    db.SetProjectFile(projectFile);
    if (!db.OpenProject())
        return 0;
    db.OpenTable(QStringLiteral("$"), QStringLiteral("count"));
    DATA4* p = db.GetTable(QStringLiteral("count"));
    d4tagSelect(p, nullptr);
    long people = 0;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1))
        if (!d4deleted(p))
            ++people;
    db.CloseAllTables();
    return people;
}

} // namespace

BenchProject::BenchProject(int version, long defaultPeople, Prepare prepare)
    : version_(version), defaultPeople_(defaultPeople), prepare_(std::move(prepare))
{
}

BenchProject::~BenchProject() = default;

BenchProject& BenchProject::shared()
{
    static BenchProject project;
    return project;
}

const QString& BenchProject::folder()
{
    if (folder_.isEmpty())
        make();
    return folder_;
}

QString BenchProject::projectFile()
{
    return projectFileIn(folder());
}

long BenchProject::people()
{
    folder();
    if (people_ <= 0)
        people_ = countPeople(projectFile());
    return people_;
}

void BenchProject::make()
{
    // The folder given is a structure-8 project, as arbou_fixture makes.
    const QString given = version_ == 8 ? BenchOptions::project() : QString();
    temporary_ = std::make_unique<QTemporaryDir>();
    if (!temporary_->isValid())
        std::abort();
    folder_ = given.isEmpty() ? temporary_->path() : given;
    if (projectFileIn(folder_).isEmpty()) {
        // A folder given without a project keeps the generated one.
        QDir().mkpath(folder_);
        ProjectGenerator::Options o;
        o.people = BenchOptions::people(defaultPeople_);
        o.seed = 1;
        o.version = version_;
        const ProjectGenerator::Counts c = ProjectGenerator::generate(folder_, o);
        people_ = c.people;
        std::printf("generated (structure %d): %ld people, %ld names, %ld events, %ld citations, %ld places, "
                    "%ld sources, %ld exhibits (%ld missing)\n",
                    version_, c.people, c.names, c.events, c.citations, c.places, c.sources, c.exhibits,
                    c.missingExhibits);
        std::fflush(stdout);
    }
    if (!prepare_)
        return;
    if (folder_ != temporary_->path()) {
        copyTree(QDir(folder_), QDir(temporary_->path()));
        folder_ = temporary_->path();
    }
    prepare_(folder_);
}
