// The lists and services the main window keeps for the open project, as a
// tool reaches them through FakeWindow (the real window answers the same
// way: tests/app/ProjectListsServicesTest.cpp).
#include "tests/support/FakeWindow.h"

#include "loaders/CFactory.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

// Reads the sample project's description from the source tree, whose path is compiled in. EXPECT
// is used because ASSERT cannot stand in a function that returns a value; if the file cannot be
// opened, the test goes on with an empty text.
QString sample()
{
    QFile file(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// The list texts from "Source - All Fields" on, with the chain each starts.
QStringList chains(const CFindReplaceCatalogue& catalogue)
{
    QStringList out;
    // Catalogue rows are numbered from 1, so Count() itself is a valid index.
    for (qint32 i = 1; i <= catalogue.Count(); ++i) {
        const CArboFindReplace* row = catalogue.At(i);
        // Rows without a list text are the later links of a chain and are reached through its
        // head; a negative NextField marks a row that starts no chain.
        if (row->ListEntry.isEmpty() || row->NextField < 0)
            continue;
        QStringList contents{row->ContentField};
        // Follows NextField from row to row until it is 0 or less. The head gives its bare field
        // and each follower its table suffix too, as in "Abbrev,m.Title,m.Text,m.Info". A follower
        // with a list text of its own would also appear as a separate choice, which the check
        // inside rules out.
        for (const CArboFindReplace* next = catalogue.At(row->NextField); next;
             next = next->NextField > 0 ? catalogue.At(next->NextField) : nullptr) {
            EXPECT_TRUE(next->ListEntry.isEmpty());
            contents << next->TableSuffix + QLatin1Char('.') + next->ContentField;
        }
        out << row->ListEntry + QStringLiteral(": ") + contents.join(QLatin1Char(','));
    }
    return out;
}

} // namespace

TEST(WindowServicesTest, TheOpenedProjectRenewsTheLoaderFactoryOnItsDatabase)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(sample()));
    ASSERT_TRUE(CFactory::Current());
    // The factory is shared by the whole process, so the addresses are compared: it must work on
    // this window's project and not on one opened by an earlier test.
    EXPECT_EQ(CFactory::Current()->DB().get(), &w.Project());
    EXPECT_EQ(w.DataSetName(), QStringLiteral("Hartley family"));
    EXPECT_EQ(w.FlagCount(), 1);
    EXPECT_EQ(w.FlagLabels().value(0), QStringLiteral("Proved"));
    ASSERT_TRUE(w.SortDateList());
    EXPECT_GT(w.SortDateList()->ListBox()->count(), 0);
}

TEST(WindowServicesTest, SetPersonFieldOffersReferenceLastEditAndTheFlagsWithTheirClearValues)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(sample()));
    const CPersonFieldList& fields = w.PersonFields();
    EXPECT_EQ(fields.Names(),
              (QStringList{"<choose a field>", "Reference", "Last Edit Date", "Proved"}));
    // The upper-case name shows that Find ignores case.
    const CSPFData* reference = fields.Find(QStringLiteral("REFERENCE"));
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->FieldName, QStringLiteral("p.Reference"));
    EXPECT_GT(reference->MaxLength, 0);
    // The clear value depends on the kind of field: blanks to the full width for the reference, an
    // empty text for the last edit date, "?" for a flag.
    EXPECT_EQ(reference->ClearValue, QString(reference->MaxLength, QLatin1Char(' ')));
    EXPECT_EQ(fields.At(3)->ClearValue, QString());
    EXPECT_EQ(fields.At(4)->FieldName.toUpper(), QStringLiteral("P.PROVED"));
    EXPECT_EQ(fields.At(4)->MaxLength, 1);
    EXPECT_EQ(fields.At(4)->ClearValue, QStringLiteral("?"));
    EXPECT_EQ(fields.At(1)->MaxLength, 0);
    // At() counts from 1, and entry 1 is the "<choose a field>" line, so At(4) is the fourth name,
    // "Proved". With four entries, 0 and 5 lie just outside and give null.
    EXPECT_EQ(fields.At(0), nullptr);
    EXPECT_EQ(fields.At(5), nullptr);
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

TEST(WindowServicesTest, AFlagLabelledLikeAnotherEntryStaysDistinct)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(sample()));
    const QString field = w.FlagNames().value(0);
    CPersonFieldList list;
    // One flag field is loaded under two labels. "reference" equals the built-in "Reference" apart
    // from case, so it gets its field name appended, while "Proved" clashes with nothing and stays
    // as it is.
    list.LoadPersonFieldList(w.Project(), {QStringLiteral("reference"), QStringLiteral("Proved")}, {field, field},
                             2);
    EXPECT_EQ(list.Names(), (QStringList{"<choose a field>", "Reference", "Last Edit Date",
                                         "reference (" + field + ")", "Proved"}));
    // The plain name must still find the built-in field. Since Find ignores case, two entries with
    // the same label could not be told apart.
    EXPECT_EQ(list.Find(QStringLiteral("Reference"))->FieldName, QStringLiteral("p.Reference"));
    EXPECT_EQ(list.Find("reference (" + field + ")")->ClearValue, QStringLiteral("?"));
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

TEST(WindowServicesTest, TheFindAndReplaceCatalogueFollowsTheProjectVersion)
{
    // Versions before the conditional fields have two rows and two entries fewer: "Citation Memo"
    // and "Exhibit Caption". In each case 12 rows have no entry, which equals the followers in the
    // chains below: 3 + 2 + 2 + 2 + 3.
    struct Case {
        const char* version;
        int rows, entries;
        bool conditional;
    } cases[] = {{"8.0", 56, 44, true}, {"6.0", 56, 44, true}, {"5.0", 54, 42, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FakeWindow w;
        ASSERT_TRUE(w.open(QStringLiteral("prefix: Cat\nversion: ") + QLatin1String(c.version) +
                           QStringLiteral("\n[$]\nSex=M\n")));
        const CFindReplaceCatalogue& catalogue = w.FindReplaceCatalogue();
        EXPECT_EQ(catalogue.Count(), c.rows);
        const QStringList entries = catalogue.ListEntries();
        EXPECT_EQ(entries.size(), c.entries);
        EXPECT_EQ(entries.value(0), QStringLiteral("<Choose a field>"));
        EXPECT_EQ(entries.contains(QStringLiteral("Citation Memo")), c.conditional);
        EXPECT_EQ(entries.contains(QStringLiteral("Exhibit Caption")), c.conditional);
        if (c.conditional) {
            // The conditional entries belong right after their related field, not at the end of
            // the list, so their positions are checked as well as their presence.
            EXPECT_EQ(entries.indexOf(QStringLiteral("Citation Memo")),
                      entries.indexOf(QStringLiteral("Citation Detail")) + 1);
            EXPECT_EQ(entries.indexOf(QStringLiteral("Exhibit Caption")),
                      entries.indexOf(QStringLiteral("External Exhibit File Paths")) + 1);
        }
        // Chains stay whole whichever rows are left out.
        EXPECT_EQ(chains(catalogue),
                  (QStringList{"Source - All Fields: Abbrev,m.Title,m.Text,m.Info",
                               "Full Footnote Template: FForm,a.Foot,a.CustFoot",
                               "Short Footnote Template: SForm,a.Short,a.CustShort",
                               "Bibliography Template: BForm,a.Bib,a.CustBib",
                               "External Exhibit File Paths: IFileName,i.TFileName,i.VFileName,i.AFileName"}));

        const CArboFindReplace* reference = catalogue.Find(QStringLiteral("reference"));
        ASSERT_TRUE(reference);
        // The index name is taken from the open project, because this test runs the same check
        // over several project versions.
        EXPECT_EQ(reference->SortField, QStringLiteral("$.") + w.Project().PersonTablePerNoIndex);
        EXPECT_EQ(reference->RecordType, QStringLiteral("$"));
        EXPECT_EQ(reference->KeyField, QStringLiteral("Per_No"));
        EXPECT_EQ(reference->KeyToRefID, 2);
        const CArboFindReplace* date = catalogue.Find(QStringLiteral("Event Sort Date (Irregular only)"));
        ASSERT_TRUE(date);
        EXPECT_TRUE(date->IsDateField && date->IsIrregular && !date->IsRegular && date->InEventTag);
        EXPECT_EQ(date->Filter, QStringLiteral("EType"));
        EXPECT_EQ(date->ContentField, QStringLiteral("SrtDate"));
        const CArboFindReplace* sentence = catalogue.Find(QStringLiteral("Name Sentence"));
        EXPECT_TRUE(sentence->ShowContext && sentence->IsTagSentence && sentence->InNameTag);
        EXPECT_EQ(sentence->RecNoField, QStringLiteral("RecNo"));
        const CArboFindReplace* planned = catalogue.Find(QStringLiteral("Research Log Planned Note"));
        EXPECT_TRUE(planned->IsPackedField && planned->RemoveTrailingDelim);
        EXPECT_EQ(planned->PackedFieldIndex, 4);
        // Chain followers have an empty list text, so a plain comparison would return one of them
        // for an empty name. The lookup must give null instead.
        EXPECT_EQ(catalogue.Find(QString()), nullptr);
    }
}

TEST(WindowServicesTest, TheDefaultTagTypesCanPointAtALanguageAndComeBack)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(sample()));
    // The address is kept to check identity: after the reset the window must return this same
    // object, not an equal copy.
    CArboTagTypes* english = &w.DefaultLanguageTagTypes();
    for (const QString& language : w.SentenceLanguagesInUse())
        EXPECT_TRUE(w.LanguageTagTypes(language)) << language.toStdString();
    // A language the project does not have gives null, so a caller must test the result before
    // using it.
    EXPECT_FALSE(w.LanguageTagTypes(QStringLiteral("KLINGON")));
    auto other = std::make_shared<CArboTagTypes>();
    w.SetDefaultLanguageTagTypes(other);
    EXPECT_EQ(&w.DefaultLanguageTagTypes(), other.get());
    // Null does not leave the window without tag types; it puts back the set that was the default
    // before.
    w.SetDefaultLanguageTagTypes(nullptr);
    EXPECT_EQ(&w.DefaultLanguageTagTypes(), english);
}

TEST(WindowServicesTest, FileAndFolderQuestionsAreAnsweredFromTheScript)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(sample()));
    // One file name is queued for two questions. The first takes it, and the second finds the
    // queue empty and gets an empty name, as if the user had cancelled. Both are still recorded as
    // asked.
    w.questions.openNames = {QStringLiteral("/in/people.txt")};
    w.questions.folders = {QStringLiteral("/out")};
    EXPECT_EQ(w.ChooseDataFile(2), QStringLiteral("/in/people.txt"));
    EXPECT_EQ(w.ChooseDataFile(0), QString());
    EXPECT_EQ(w.Questions().BrowseForFolder(nullptr, QStringLiteral("Please choose a folder:"), QString()),
              QStringLiteral("/out"));
    EXPECT_EQ(w.questions.asked, (QStringList{"<open>", "<open>", "<folder>"}));
    w.ShowHelp(QStringLiteral("setsortdates.htm"));
    w.ShowFileInLog(QStringLiteral("/out/report.txt"));
    w.OpenWithDesktop(QStringLiteral("page.htm"), QStringLiteral("/out"));
    // Help, log and desktop requests are recorded in call order, each with its own prefix; the
    // desktop request joins file and folder with a bar.
    EXPECT_EQ(w.shown, (QStringList{"help:setsortdates.htm", "file:/out/report.txt", "open:page.htm|/out"}));
}
