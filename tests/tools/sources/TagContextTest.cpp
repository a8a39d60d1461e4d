#include "tools/sources/TagContext.h"

#include "loaders/CArboNameLoader.h"
#include "loaders/CFactory.h"
#include "tests/tools/sources/CitationToolsFixture.h"

#include <gtest/gtest.h>

using namespace CitationToolsFixture;

namespace
{

// The citation tools' project with the marriage's participants: both
// principals and a witness.
QString withParticipants(bool v8)
{
    return project(v8) + QStringLiteral("[e]\n"
                                        "EPer=1 | GNum=2 | Primary=T | Role=00001\n"
                                        "EPer=2 | GNum=2 | Primary=T | Role=00001\n"
                                        "EPer=3 | GNum=2 | Primary=F | Role=00003\n");
}

class TagContextTest : public ::testing::TestWithParam<bool>
{
  protected:
    bool v8 = GetParam();
    FakeWindow w;

    void SetUp() override
    {
        ASSERT_TRUE(w.open(withParticipants(v8)));
        TagContext::OpenSharedLoaders(w.Project());
    }
    // Tag type names are cut to 10 characters in 4.0d.
    QString tag(const QString& name) const { return v8 ? name : name.left(10); }
};

TEST_P(TagContextTest, ContextOfEachKindOfTag)
{
    const QString marriage = QStringLiteral("Event: Marriage 1849");
    const QString john = QStringLiteral("John Hart (#11)");
    const QString mary = QStringLiteral("Mary Ames (#12)");
    const QString tom = QStringLiteral("Tom Hart (#13)");
    const struct {
        const char* kind;
        qint32 recNo;
        qint32 subject;
        QString context;
    } cases[] = {
        // A witness is named first with its role; both principals follow.
        {"E", 2, 3,
         marriage + ", Subject(W) Name=" + tom + ", Subject Role=00003, P1=" + john + ", P2=" + mary},
        // The kind letter in any case; a principal subject is not listed again.
        {"e", 2, 1, marriage + ", Subject(P1) Name=" + john + ", Subject Role=00001, P2=" + mary},
        {"E", 2, 2, marriage + ", Subject(P2) Name=" + mary + ", Subject Role=00001, P1=" + john},
        {"E", 2, 0, marriage + ", P1=" + john + ", P2=" + mary},
        // A subject without a participant row has an empty role.
        {"E", 1, 2, "Event: Birth 02 Jan 1850, Subject(W) Name=" + mary + ", Subject Role=, P1=" + tom},
        // Undated: no blank after the type.
        {"E", 3, 0, "Event: Death, P1=" + john},
        {"E", 4, 0, "Event: Census 1860"},
        // Deleted, or no record of that number.
        {"E", 5, 0, ""},
        {"E", 99, 0, ""},
        // Relationships and names take no subject.
        {"F", 1, 3, "Relationship: " + tag("Father-Biological") + ", Parent=" + john + ", Child=" + tom},
        {"f", 3, 0, "Relationship: " + tag("Mother-Biological") + ", Parent=" + mary},
        {"F", 9, 0, ""},
        {"N", 3, 1, "Name: " + tag("Name-Marr") + " 1849 Mary Hart, Primary=" + mary + " (#12)"},
        {"n", 1, 0, "Name: " + tag("Name-Std") + " John Hart (#11)"},
        {"N", 9, 0, ""},
        {"S", 1, 0, ""},
        {"", 1, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagContext::GetTagContext(w, QString::fromLatin1(c.kind), c.recNo, c.subject), c.context)
            << c.kind << c.recNo << " subject " << c.subject;
}

TEST_P(TagContextTest, SharedNameLoaderHoldsTheLastPersonLookedUp)
{
    std::shared_ptr<CArboNameLoader> names = CFactory::Current()->NameLoader();
    TagContext::GetTagContext(w, QStringLiteral("N"), 3, 0);
    EXPECT_EQ(names->NPer, 2);
    EXPECT_TRUE(names->Primary);
    TagContext::GetTagContext(w, QStringLiteral("E"), 2, 3);
    // The witness first, then the principals in turn: the second principal
    // was looked up last.
    EXPECT_EQ(names->NPer, 2);
    EXPECT_EQ(TagContext::PersonNameText(w, 3), QStringLiteral("Tom Hart (#13)"));
    EXPECT_EQ(names->NPer, 3);
}

INSTANTIATE_TEST_SUITE_P(Versions, TagContextTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Current" : "Older"; });

} // namespace
