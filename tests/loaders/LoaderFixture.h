#pragma once

#include "tests/projectdb/db/ProjectFixture.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

// The table's records as Perl's XBase module reads them: per record
// "deleted flag|value|value...", fields named in upper case, bytes as
// Latin-1 code units (0x80 is U+0080).
namespace XBaseReader
{
inline QStringList read(const QString& folder, const QString& prefix, const QString& suffix,
                        const QStringList& fields)
{
    static const char* script = R"(use XBase;
my $t = XBase->new(shift) or die XBase->errstr;
for my $i (0 .. $t->last_record) {
  my ($del, @v) = $t->get_record($i, @ARGV);
  print join('|', $del ? 1 : 0, map { defined $_ ? $_ : '' } @v), "\n";
})";
    QProcess perl;
    QStringList args{QStringLiteral("-e"), QString::fromLatin1(script),
                     QDir(folder).filePath(prefix + suffix + QStringLiteral(".dbf"))};
    for (const QString& f : fields)
        args << f.toUpper();
    perl.start(QStringLiteral("perl"), args);
    perl.waitForFinished();
    EXPECT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().constData();
    return QString::fromLatin1(perl.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace XBaseReader

// A project of one structure version (the test's parameter: "4.0d" or
// "8.0") opened on data set 1, and an independent reader of its tables.
//
// Descriptions may hold "{other}": a record of another data set from
// structure 5 on; older projects have no data sets, so there the record is
// a deleted one, which every walk passes over just the same.
class LoaderFixture : public ProjectFixture, public ::testing::WithParamInterface<const char*>
{
  protected:
    bool current() const { return QString::fromLatin1(GetParam()).toDouble() >= 5; }

    QString describe(QString text) const
    {
        text.replace(QStringLiteral("{other}"),
                     current() ? QStringLiteral("DSID=2") : QStringLiteral("deleted"));
        return QStringLiteral("prefix: Ld\nversion: ") + QString::fromLatin1(GetParam()) +
               QStringLiteral("\ndataset: 2 = Other\n") + text;
    }

    std::unique_ptr<CArboDB> openProject(const QString& text)
    {
        auto db = open(describe(text));
        db->DSID = 1;
        return db;
    }

    // The table's records as Perl's XBase module reads them: per record
    // "deleted flag|value|value...", fields named in upper case.
    QStringList readTable(const QString& suffix, const QStringList& fields) const
    {
        return readTableOf(QStringLiteral("Ld"), suffix, fields);
    }

    QStringList readTableOf(const QString& prefix, const QString& suffix, const QStringList& fields) const
    {
        return XBaseReader::read(folder(), prefix, suffix, fields);
    }
};

#define LOADER_VERSIONS(Suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Versions, Suite, ::testing::Values("4.0d", "8.0"), [](const auto& info) {       \
        return QString::fromLatin1(info.param).startsWith('4') ? std::string("Older")                        \
                                                               : std::string("Current");                     \
    })
