#include "ProjectFixture.h"

#include "projectdb/CArboTagTypes.h"
#include "settings/CFileChoice.h"

#include <QFile>

namespace
{

// Tag types of data sets 0, 1 and 2 with the corners of names, groups and
// labels; "deleted" ones never load.
const char* kVersion5 = R"(
prefix: Tags
version: 5.0
standard: no
dataset: 2 = Second
[t]
ETypeNum=4 | Admin=4 | ETypeName=Birth | Gedcom_Tag=BIRT | Abbrev=Bir | PastTense=born | WitDisp=T | WitRole=T | DSID=0 | Properties=l_FRENCH=Naissance\np_FRENCH= né \nx=y
ETypeNum=7 | Admin=2 | ETypeName=Father-Adopted | DSID=1
ETypeNum=8 | Admin=4 | ETypeName=Baptism | DSID=2
ETypeNum=9 | Admin=12 | ETypeName=Parent | PrinRole=T | DSID=1
ETypeNum=10 | Admin=8 | ETypeName=wl-Census-heading | DSID=0
ETypeNum=11 | Admin=11 | ETypeName=WL-Notes-NOLABEL | DSID=1
ETypeNum=12 | Admin=99 | ETypeName=Research | DSID=1
deleted | ETypeNum=13 | Admin=5 | ETypeName=Gone | DSID=1
ETypeNum=120 | Admin=0 | ETypeName=Last | DSID=1 | Properties=l_FRENCH=Dernier
)";

const char* kVersion4 = R"(
prefix: Old
version: 4.0
standard: no
[t]
ETypeNum=1 | Admin=4 | ETypeName=Birth | WitDisp=T | Sentence=[P] <was\|is> born
ETypeNum=2 | Admin=5 | ETypeName=Death
)";

// Roles in several languages: a hidden role, a name shared by two roles,
// a role with no name in the wanted language or English, and a duplicate ID
// in the second tag type.
const char* kRoles = R"(
prefix: Roles
version: 5.0
standard: no
[t]
ETypeNum=1 | Admin=6 | ETypeName=Marriage | TSentence=ignored[LABELS:]\n[RL=00001][L=ENGLISH]Husband[L=FRENCH]Mari\n[RL=00002][L=ENGLISH]Wife[rl=\00010][L=english]Officiant[L=GERMAN]Standesbeamter[RL=00003][L=FRENCH]Témoin[L=ENGLISH]Witness[RL=00004][L=ENGLISH]Witness[RL=00005][L=SPANISH]Testigo[:LABELS]\n[R=Principal][P] married
ETypeNum=2 | Admin=8 | ETypeName=Census | TSentence=[LABELS:][RL=00001][L=ENGLISH]Head[RL=00002][L=ENGLISH]Wife[RL=00001][L=ENGLISH]Again[RL=00003][L=ENGLISH]Lost[:LABELS]
ETypeNum=3 | Admin=8 | ETypeName=Open | TSentence=[LABELS:][RL=00001][L=ENGLISH]Never closed
ETypeNum=4 | Admin=8 | ETypeName=Empty | TSentence=[LABELS:]some text but no role[:LABELS]
)";

class CArboTagTypesTest : public ProjectFixture
{
  protected:
    std::unique_ptr<CArboTagTypes> load(CArboDB& db, const QString& language,
                                        const CFileChoice* renames = nullptr)
    {
        auto tags = std::make_unique<CArboTagTypes>();
        tags->ShowMessage = [this](const QString& message) { messages << message; };
        tags->LoadTags(db, renames, language);
        return tags;
    }

    static QStringList names(const CArboTagTypes& tags)
    {
        QStringList list;
        for (qint32 p = 1; p < tags.ItemCount(); ++p)
            list << tags.TagName(tags.TagNumberAt(p));
        return list;
    }

    // Opens the project in data set 1, the one the described tag types get.
    std::unique_ptr<CArboDB> openDataSet1(const QString& description)
    {
        auto db = open(description);
        db->DSID = 1;
        return db;
    }

    QStringList messages;
};

TEST_F(CArboTagTypesTest, Version5KeepsTheCurrentDataSetAndDataSetZero)
{
    auto db = openDataSet1(QString::fromUtf8(kVersion5));
    auto tags = load(*db, QString());
    EXPECT_EQ(names(*tags), (QStringList{"Birth", "Father-Adopted", "Parent", "wl-Census-heading",
                                         "WL-Notes-NOLABEL", "Research", "Last"}));
    EXPECT_EQ(tags->ItemCount(), 8);
    EXPECT_EQ(tags->FirstBirthTag(), 4);
    EXPECT_EQ(db->OpenTableCount(), 0);

    EXPECT_EQ(tags->GedcomTag(4), QStringLiteral("BIRT").leftJustified(10));
    EXPECT_EQ(tags->Abbreviation(4), QStringLiteral("Bir"));
    EXPECT_EQ(tags->PastTense(4), QStringLiteral("born"));
    EXPECT_TRUE(tags->WitDisp(4));
    EXPECT_TRUE(tags->WitRole(4));
    EXPECT_FALSE(tags->PrinRole(4));
    EXPECT_TRUE(tags->PrinRole(9));
    // Loaded without a language: no roles at all.
    EXPECT_EQ(tags->RoleCount(4), 0);

    // Groups and their names; a number nobody has answers from the empty item.
    EXPECT_EQ(tags->GroupName(4), QStringLiteral("Birth"));
    EXPECT_EQ(tags->GroupName(12), QStringLiteral("Other"));
    EXPECT_EQ(tags->GroupName(11), QString());
    EXPECT_EQ(tags->GroupName(120), QString());
    EXPECT_EQ(tags->TagGroup(9), 12);
    EXPECT_EQ(tags->TagName(50), QString());
    EXPECT_EQ(tags->TagGroup(50), 0);

    // Parent labels from the text after the dash, or the whole name.
    EXPECT_EQ(tags->ChildLabel(7), QStringLiteral("Child-Adopted"));
    EXPECT_EQ(tags->DaughterLabel(7), QStringLiteral("Dau-Adopted"));
    EXPECT_EQ(tags->SonLabel(7), QStringLiteral("Son-Adopted"));
    EXPECT_EQ(tags->SonLabel(9), QStringLiteral("Son-Parent"));
    EXPECT_EQ(tags->ChildLabel(4), QString());

    // Display labels of web-site headings and unlabelled entries.
    EXPECT_EQ(tags->DisplayLabel(10), QString());
    EXPECT_TRUE(tags->IsHeading(10));
    EXPECT_EQ(tags->DisplayLabel(11), QString());
    EXPECT_FALSE(tags->IsHeading(11));
    EXPECT_EQ(tags->DisplayLabel(12), QStringLiteral("Research"));

    EXPECT_EQ(tags->FindByTagName(QStringLiteral("research")), 12);
    EXPECT_EQ(tags->FindByTagName(QStringLiteral("Baptism")), 0);
}

TEST_F(CArboTagTypesTest, LanguageLabelsFromProperties)
{
    auto db = openDataSet1(QString::fromUtf8(kVersion5));
    struct Case {
        const char* language;
        const char* name;
        const char* pastTense;
    };
    const Case cases[] = {
        {"FRENCH", "Naissance", "n\xc3\xa9"},
        {"french", "Naissance", "n\xc3\xa9"},
        {"GERMAN", "Birth", "born"},
        {"", "Birth", "born"},
    };
    for (const Case& c : cases) {
        auto tags = load(*db, QString::fromLatin1(c.language));
        EXPECT_EQ(tags->TagName(4), QString::fromUtf8(c.name)) << c.language;
        EXPECT_EQ(tags->PastTense(4), QString::fromUtf8(c.pastTense)) << c.language;
        EXPECT_EQ(tags->BaseTagName(4), QStringLiteral("Birth"));
        EXPECT_EQ(tags->DisplayName(4), QString::fromUtf8(c.name));
        // A last line without its line end is not read.
        EXPECT_EQ(tags->TagName(120), QStringLiteral("Last")) << c.language;
    }
}

TEST_F(CArboTagTypesTest, LanguagePropertyLines)
{
    const QString props = QStringLiteral("l_FRENCH=Mariage\r\np_FRENCH=\r\nl_GERMAN=Heirat");
    EXPECT_EQ(CArboTagTypes::GetLanguageProperty(props, "l", "french", "x"), QStringLiteral("Mariage"));
    EXPECT_EQ(CArboTagTypes::GetLanguageProperty(props, "p", "FRENCH", "x"), QString());
    EXPECT_EQ(CArboTagTypes::GetLanguageProperty(props, "l", "GERMAN", "x"), QStringLiteral("x"));
    EXPECT_EQ(CArboTagTypes::GetLanguageProperty(props, "p", "GERMAN", "x"), QStringLiteral("x"));
}

TEST_F(CArboTagTypesTest, Version4ReadsSentenceAndHasNoFlags)
{
    auto db = open(QString::fromLatin1(kVersion4));
    ASSERT_EQ(db->VersionString, QStringLiteral("004.000.000"));
    db->DSID = 7; // no DSID field: every tag type loads
    auto tags = load(*db, QStringLiteral("ENGLISH"));
    EXPECT_EQ(names(*tags), (QStringList{"Birth", "Death"}));
    EXPECT_EQ(tags->Sentence(1), QStringLiteral("[P] <was|is> born"));
    EXPECT_FALSE(tags->WitDisp(1));
    EXPECT_EQ(tags->GroupName(2), QStringLiteral("Death"));
}

TEST_F(CArboTagTypesTest, RoleSectionsInSeveralLanguages)
{
    auto db = openDataSet1(QString::fromUtf8(kRoles));

    auto french = load(*db, QStringLiteral("FRENCH"));
    EXPECT_EQ(french->RoleCount(1), 6);
    EXPECT_EQ(french->RoleNameAt(1, 1), QStringLiteral("Mari"));
    EXPECT_EQ(french->RoleIDAt(1, 1), QStringLiteral("00001"));
    EXPECT_EQ(french->RoleIDByName(1, QStringLiteral("mari")), QStringLiteral("00001"));
    EXPECT_EQ(french->RoleName(1, QStringLiteral("00002")), QStringLiteral("Wife")); // English fallback
    EXPECT_EQ(french->RoleName(1, QStringLiteral("00003")), QString::fromUtf8("Témoin"));
    EXPECT_EQ(french->RoleName(1, QStringLiteral("00005")), QString()); // neither French nor English
    EXPECT_EQ(french->RoleName(1, QStringLiteral("Principal")), QStringLiteral("Principal"));
    EXPECT_EQ(french->RoleName(1, QStringLiteral("00099")), QStringLiteral("00099"));
    EXPECT_EQ(french->RoleName(500, QStringLiteral("00001")), QStringLiteral("00001"));

    // The hidden role is defined but not offered.
    EXPECT_EQ(french->RoleIDAt(1, 3), QStringLiteral("00010"));
    EXPECT_FALSE(french->RoleFlag(1, QStringLiteral("00010")));
    EXPECT_FALSE(french->RoleFlagAt(1, 3));
    EXPECT_TRUE(french->RoleFlagAt(1, 1));
    EXPECT_TRUE(french->RoleFlag(1, QStringLiteral("00077")));
    EXPECT_TRUE(french->RoleFlagAt(1, 99));

    auto german = load(*db, QStringLiteral("German"));
    EXPECT_EQ(german->RoleNameAt(1, 1), QStringLiteral("Husband"));
    EXPECT_EQ(german->RoleNameAt(1, 3), QStringLiteral("Standesbeamter"));
    // Two roles called Witness: the second is kept under "WITNESS#2".
    EXPECT_EQ(german->RoleIDByName(1, QStringLiteral("Witness")), QStringLiteral("00003"));
    EXPECT_EQ(german->RoleIDByName(1, QStringLiteral("WITNESS#2")), QStringLiteral("00004"));
    EXPECT_EQ(german->RoleNameAt(1, 5), QStringLiteral("Witness"));
    EXPECT_EQ(german->RoleIDByName(1, QStringLiteral("Nobody")), QStringLiteral("Nobody"));

    // A section that never closes, or holds no role entry, gives no roles.
    EXPECT_EQ(german->RoleCount(3), 0);
    EXPECT_EQ(german->RoleCount(4), 0);
    try {
        german->RoleNameAt(3, 1);
        FAIL() << "position of a tag type without roles";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST_F(CArboTagTypesTest, DuplicateRoleIDIsReportedAndTheLoadGoesOn)
{
    auto db = openDataSet1(QString::fromUtf8(kRoles));
    auto tags = load(*db, QStringLiteral("english"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Duplicate key loading role information, tag type=Census, "
                                          "language=english, role ID=00001"));
    // The roles before the duplicate stay; the rest of the section is skipped.
    EXPECT_EQ(tags->RoleCount(2), 2);
    EXPECT_EQ(tags->RoleNameAt(2, 2), QStringLiteral("Wife"));
    EXPECT_EQ(tags->ItemCount(), 5);

    auto none = load(*db, QString());
    EXPECT_EQ(none->RoleCount(1), 0);
}

TEST_F(CArboTagTypesTest, RenamesChangeDisplayNamesAndRoleNames)
{
    auto db = openDataSet1(QString::fromUtf8(kRoles));
    const QString iniFolder = folder(QStringLiteral("ini"));
    QDir().mkpath(iniFolder);
    QFile ini(iniFolder + QStringLiteral("/renames.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[TagNames]\r\nMarriage=Wedding\r\n[RoleNames]\r\nMarriage.Husband=Groom\r\nWife=Spouse\r\n");
    ini.close();
    CFileChoice renames;
    renames.setMainFolder(iniFolder);
    renames.setExtension(QStringLiteral("ini"));
    renames.setBaseName(QStringLiteral("renames"));

    auto tags = load(*db, QStringLiteral("ENGLISH"), &renames);
    EXPECT_EQ(tags->DisplayName(1), QStringLiteral("Wedding"));
    EXPECT_EQ(tags->TagName(1), QStringLiteral("Marriage"));
    EXPECT_EQ(tags->FindByDisplayName(QStringLiteral("wedding")), 1);
    EXPECT_EQ(tags->RoleNameAt(1, 1), QStringLiteral("Groom"));
    EXPECT_EQ(tags->RoleNameAt(1, 2), QStringLiteral("Spouse"));
    // Names are renamed for showing only; the lookup by name stays English.
    EXPECT_EQ(tags->RoleIDByName(1, QStringLiteral("Husband")), QStringLiteral("00001"));
}

TEST_F(CArboTagTypesTest, VirtualTagTypesNumberBehindTheLoadedOnes)
{
    auto db = openDataSet1(QString::fromUtf8(kVersion5));
    auto tags = load(*db, QString());
    EXPECT_EQ(tags->AddVirtualTagType(8, QStringLiteral("Sources"), QStringLiteral("Src")), 122);
    EXPECT_EQ(tags->AddVirtualTagType(8, QStringLiteral("More"), QStringLiteral("Mo")), 123);
    EXPECT_EQ(tags->AddVirtualTagType(8, QStringLiteral("RESEARCH"), QStringLiteral("Res")), 12);
    EXPECT_EQ(tags->AddVirtualTagType(8, QStringLiteral("sources"), QStringLiteral("S")), 122);
    EXPECT_EQ(tags->TagName(122), QStringLiteral("Sources"));
    EXPECT_EQ(tags->Abbreviation(122), QStringLiteral("Src"));
    EXPECT_EQ(tags->GroupName(122), QStringLiteral("History"));
    EXPECT_EQ(tags->RoleCount(122), 0);
    EXPECT_EQ(tags->ItemCount(), 10);

    tags->RemoveVirtualTagTypes();
    EXPECT_EQ(tags->ItemCount(), 8);
    EXPECT_EQ(tags->TagName(122), QString());
    EXPECT_EQ(tags->TagName(120), QStringLiteral("Last"));
    EXPECT_EQ(tags->AddVirtualTagType(8, QStringLiteral("Again"), QString()), 122);
}

TEST_F(CArboTagTypesTest, LookupsOutsideTheIndexRaiseSubscriptError)
{
    CArboTagTypes empty;
    auto db = openDataSet1(QString::fromUtf8(kVersion5));
    auto tags = load(*db, QString());
    struct Case {
        const CArboTagTypes* object;
        qint32 number;
    };
    // Before a load there is no index; after it, 0 to 120 + 512.
    const Case cases[] = {{&empty, 4}, {tags.get(), -1}, {tags.get(), 633}};
    for (const Case& c : cases) {
        try {
            c.object->TagName(c.number);
            FAIL() << c.number;
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
    EXPECT_EQ(tags->TagName(632), QString());
    EXPECT_EQ(tags->TagNumberAt(2047), 0);
    EXPECT_THROW(tags->TagNumberAt(2048), ArbouError);
    EXPECT_TRUE(empty.RoleFlag(4, QStringLiteral("00001")));
}

TEST_F(CArboTagTypesTest, LoadErrorsCloseTheTableAndNameTheLoad)
{
    // 2048 tag types: one more than fit.
    QString description = QStringLiteral("prefix: Many\nversion: 5.0\nstandard: no\n[t]\n");
    for (int i = 1; i <= 2048; ++i)
        description += QStringLiteral("Admin=8 | ETypeName=T%1\n").arg(i);
    auto db = openDataSet1(description);
    CArboTagTypes tags;
    try {
        tags.LoadTags(*db, nullptr, QString());
        FAIL() << "2048 tag types";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.description(), QStringLiteral("Too many tag types"));
        EXPECT_TRUE(e.source().startsWith(QStringLiteral("[CArboTagTypes.LoadTags]")));
    }
    EXPECT_EQ(db->OpenTableCount(), 0);
    EXPECT_EQ(tags.ItemCount(), 2048);
    EXPECT_EQ(tags.TagNumberAt(2047), 2047);

    // A number beyond 16 bits overflows.
    auto big = makeDb();
    big->SetProjectFile(build(QStringLiteral("prefix: Big\nversion: 5.0\nstandard: no\n[t]\n"
                                             "ETypeNum=40000 | Admin=8 | ETypeName=Huge\n"),
                              QStringLiteral("big")));
    ASSERT_TRUE(big->OpenProject());
    big->DSID = 1;
    try {
        CArboTagTypes().LoadTags(*big, nullptr, QString());
        FAIL() << "number 40000";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 6);
        EXPECT_TRUE(e.source().startsWith(QStringLiteral("[CArboTagTypes.LoadTags]")));
    }
    EXPECT_EQ(big->OpenTableCount(), 0);
}

} // namespace
