/*
 * Checks how people are dealt out to numbered pages: by fixed reference ID ranges, by filling
 * pages in turn, by an index, by a table and by surname. Most tests run on a generated project of
 * 150 people, once in the newer structure and once in the older one, and the expected figures
 * branch where the two differ. The usual order of calls is to set the options, let CountPeople
 * size and mark the slots, and then let one of the assigning methods give out pages. A page above
 * 0 is a real page, 0 means none, and negative values mark people left out.
 */
#include "tools/people/CArboGroupNumber.h"

#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"

#include <gtest/gtest.h>

namespace
{

// 150 people with reference IDs 1 to 100 and 201 to 250; person 3 may be
// living, person 4 fails the flag; the last person belongs to another data
// set in the newer structure.
QString pagesProject(const QString& version)
{
    // The first character of the version alone picks the structure, so "8.0" gets the second data
    // set and the DSID field and "4.0d" gets neither.
    const bool newer = version.startsWith(QLatin1Char('8'));
    QString text = QStringLiteral("version: %1\nflag: Proved\n%2[$]\n")
                       .arg(version, newer ? QStringLiteral("dataset: 2 = Other\n") : QString());
    // Person 100 has reference ID 100 and person 101 has 201, so no ID falls from 101 to 200.
    // Birth years run from 1999 for person 1 down to 1850 for person 150.
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("Sex=M | Ref_ID=%1 | Living=%2 | Proved=%3 | PBirth=%4%5\n")
                    .arg(i <= 100 ? i : i + 100)
                    .arg(i == 3 ? "?" : "N")
                    .arg(i == 4 ? "N" : "Y")
                    .arg(2000 - i)
                    .arg(newer && i == 150 ? " | DSID=2" : "");
    return text;
}

// The parameter is the project version. Each test gets a fresh window and project, so no page
// numbering carries over from one test to the next.
class CArboGroupNumberTest : public ::testing::TestWithParam<const char*>
{
  protected:
    FakeWindow w;
    bool newer = false;
    void SetUp() override
    {
        newer = QString::fromLatin1(GetParam()).startsWith(QLatin1Char('8'));
        // A failed open is fatal here, so the test body doesn't run against a project that isn't
        // there.
        ASSERT_TRUE(w.open(pagesProject(QString::fromLatin1(GetParam()))));
    }
    CArboDB& db() { return w.Project(); }
};

TEST_P(CArboGroupNumberTest, FixedPagesByIDSkipEmptyPagesInTheNextList)
{
    CArboGroupNumber pages;
    pages.PageStatic = true;
    pages.CountPeople(db());
    // HighValue follows the highest person number while Records counts only the people of the
    // current data set, so in the newer structure they differ by the one person of data set 2.
    EXPECT_EQ(pages.HighValue, 150);
    EXPECT_EQ(pages.Records, newer ? 149 : 150);
    pages.AssignPagesByID(db());
    EXPECT_EQ(pages.GetPage(1), 1);
    EXPECT_EQ(pages.GetPage(100), 1);
    EXPECT_EQ(pages.GetFirstPage(), 1);
    if (newer) {
        // Reference IDs 201 to 250 are on page 3; page 2 is empty.
        EXPECT_EQ(pages.GetPage(101), 3);
        // The next page is the next one that holds somebody, so the step from page 1 goes straight
        // to 3.
        EXPECT_EQ(pages.GetNextPage(1), 3);
        // Pages is the highest page number in use, not the number of pages with people: pages 1
        // and 3 are filled and the value is 3.
        EXPECT_EQ(pages.Pages, 3);
        EXPECT_EQ(pages.GetPage(150), 0);
    } else {
        // Before the data sets the person number is the key.
        EXPECT_EQ(pages.GetPage(101), 2);
        EXPECT_EQ(pages.GetNextPage(1), 2);
        EXPECT_EQ(pages.Pages, 2);
        EXPECT_EQ(pages.GetPage(150), 2);
    }
    // Numbers outside the slots, above the highest person or below zero, answer 0 instead of
    // reading past the array.
    EXPECT_EQ(pages.GetPage(151), 0);
    EXPECT_EQ(pages.GetPage(-1), 0);
}

TEST_P(CArboGroupNumberTest, ConsecutiveFillingStopsAtMaxPagesAndCountsNoEmptyPage)
{
    struct Case {
        qint32 size, maxPages, pages, numbered;
    };
    const qint32 people = newer ? 149 : 150;
    // With 150 people, pages of 40 give 40 + 40 + 40 + 30, hence 4 pages. Size 100 with at most 1
    // page numbers 100 people and leaves the rest at 0.
    const Case cases[] = {{100, 1, 1, 100}, {50, 3, 3, 150}, {people, 5, 1, people}, {40, 100, 4, people}};
    // A page filled exactly is the last: no empty page is counted.
    for (const Case& c : cases) {
        CArboGroupNumber pages;
        pages.PageSize = c.size;
        pages.MaxPages = c.maxPages;
        pages.CountPeople(db());
        pages.AssignPagesByID(db());
        qint32 numbered = 0;
        for (qint32 p = 1; p <= 150; ++p)
            numbered += pages.GetPage(p) > 0 ? 1 : 0;
        // The second case has room for 150, but the newer data set holds 149 people, so the
        // smaller figure is the one to expect.
        EXPECT_EQ(numbered, std::min(c.numbered, people)) << c.size;
        EXPECT_EQ(pages.Pages, c.pages) << c.size;
        // A next page of 0 says that page 1 was the last.
        EXPECT_EQ(pages.GetNextPage(1), c.pages > 1 ? 2 : 0) << c.size;
    }
}

TEST_P(CArboGroupNumberTest, LeftOutPeopleKeepTheirMarkThroughEveryNumbering)
{
    CArboFlagFilter filter;
    // Only people whose Proved flag is Y pass, which leaves out person 4 alone.
    filter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
    CArboGroupNumber pages;
    pages.ExcludeLiving = true;
    pages.SetFlagFilter(filter);
    pages.CountPeople(db());
    // The two reasons have marks of their own: -1 for a person who may be living, -2 for one who
    // fails the flag filter.
    EXPECT_EQ(pages.GetPage(3), -1);
    EXPECT_EQ(pages.GetPage(4), -2);
    EXPECT_EQ(pages.Records, newer ? 147 : 148);
    // Birth dates fall with the person number: the birth order is reversed.
    pages.AssignPagesByIndex(db(), QStringLiteral("BYBIRTH"));
    EXPECT_EQ(pages.GetPage(3), -1);
    EXPECT_EQ(pages.GetPage(4), -2);
    // The oldest come first, so person 1, born 1999, is last of about 148 and lands on page 2,
    // while the person born earliest opens page 1.
    EXPECT_EQ(pages.GetPage(1), 2);
    EXPECT_EQ(pages.GetPage(newer ? 149 : 150), 1);
    EXPECT_EQ(pages.Pages, 2);

    // A table numbering gives every passing record a page whatever its
    // slot held, and marks the others anew.
    CArboGroupNumber table;
    table.PageStatic = true;
    table.ExcludeLiving = true;
    table.SetFlagFilter(filter);
    // CountPeople isn't called on this object: the table numbering finds the highest number, the
    // record count and the marks by itself.
    table.AssignPagesByTable(db(), QStringLiteral("$"), QStringLiteral("Per_No"), QStringLiteral("Per_No"),
                             db().PersonTablePerNoIndex, db().PersonTablePerNoIndex);
    EXPECT_EQ(table.HighValue, 150);
    EXPECT_EQ(table.Records, newer ? 147 : 148);
    EXPECT_EQ(table.GetPage(3), -1);
    EXPECT_EQ(table.GetPage(4), -2);
    // The key here is the person number in both structures: 120 falls in the second hundred. Its
    // reference ID, 220, would have given page 3.
    EXPECT_EQ(table.GetPage(120), 2);
    EXPECT_EQ(table.Pages, 2);
}

TEST(CArboGroupNumberBySurnameTest, PrimaryNamesOfTheDataSetInSurnameOrderFillPagesOfPeopleNotYetPaged)
{
    // The name index is the program's own: it gets its surname tag when the
    // project asks for one.
    QString text = QStringLiteral("version: 8.0\ndataset: 2 = Other\n[$]\n");
    // Person 3 may be living and person 12 belongs to data set 2, so neither may get a page even
    // though both have a primary name.
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("Sex=M | Living=%1%2\n").arg(i == 3 ? "?" : "N").arg(i == 12 ? " | DSID=2" : "");
    text += QStringLiteral("[n]\n"
                           "NPer=10 | Primary=T | SrNameSort=Zed\n"
                           "NPer=5 | Primary=T | SrNameSort=adams\n"
                           "NPer=7 | Primary=T | SrNameSort=Miller\n"
                           "NPer=9 | Primary=T | SrNameSort=Nash\n"
                           "NPer=10 | Primary=F | SrNameSort=Aaa\n"
                           "NPer=8 | Primary=T | SrNameSort=Aab | deleted\n"
                           "NPer=12 | Primary=T | SrNameSort=Aac | DSID=2\n"
                           "NPer=3 | Primary=T | SrNameSort=Aad\n");
    FakeWindow w;
    ASSERT_TRUE(w.open(text));
    CArboDB& db = w.Project();
    db.IndexSurnames = true;

    CArboGroupNumber pages;
    pages.PageSize = 2;
    pages.ExcludeLiving = true;
    pages.CountPeople(db);
    // The slots must exist before a page can be set by hand, so this comes after CountPeople.
    pages.SetPage(9, 4); // already paged: kept
    pages.AssignPagesBySurname(db);
    // The order is adams, Miller, Nash, Zed. Persons 5 and 7 fill page 1, person 9 is passed over
    // without using up room, and person 10 opens page 2. Were case respected, adams would sort
    // behind Zed and persons 5 and 10 would change places.
    EXPECT_EQ(pages.GetPage(5), 1);
    EXPECT_EQ(pages.GetPage(7), 1);
    EXPECT_EQ(pages.GetPage(10), 2);
    EXPECT_EQ(pages.GetPage(9), 4);
    EXPECT_EQ(pages.GetPage(3), -1);
    // Persons 1, 2 and 11 have no name record, the name of person 8 is deleted and person 12 is in
    // the other data set.
    for (const qint32 unpaged : {1, 2, 8, 11, 12})
        EXPECT_EQ(pages.GetPage(unpaged), 0) << unpaged;
    // The page 4 set by hand for person 9 doesn't raise the count.
    EXPECT_EQ(pages.Pages, 2);
    EXPECT_EQ(pages.GetNextPage(1), 2);
    // The numbering has to close the tables it opened.
    EXPECT_EQ(db.OpenTableCount(), 0);
}

// Both values go through every TEST_P above; the surname test is a plain TEST and runs once, on
// its own 8.0 project.
INSTANTIATE_TEST_SUITE_P(Structures, CArboGroupNumberTest, ::testing::Values("8.0", "4.0d"));

} // namespace
