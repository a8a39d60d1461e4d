#include "tools/reports/CExportDocument.h"

#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "values/CArboStyleFormatter.h"
#include "platform/xml/XML_Utilities.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/FakeWindow.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

const char* kPeople = R"(prefix: Doc
version: 8.0
[$]
Per_No=1 | Ref_ID=11 | Sex=M | PBirth=1850-03-12 | PDeath=1901
Per_No=2 | Ref_ID=12 | Sex=
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Hartley
NPer=2 | AlType=Name-Std | Primary=T | Given=Mary
)";

} // namespace

TEST(CExportDocumentTest, PersonElements)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(QString::fromLatin1(kPeople)));
    auto person = CFactory::Current()->PersonLoader();
    CFactory::Current()->StyleFormatter()->LoadStyles(window.Project());
    auto name = CFactory::Current()->NameLoader();
    person->OpenTable(window.Project());
    name->OpenTable(window.Project());
    XmlDocument document;
    xmlNodePtr root = XML_Utilities::AddRootElement(document, QStringLiteral("document"));

    ASSERT_TRUE(name->LoadPrimaryName(1));
    CExportDocument::AddPersonElement(root, *person, *name, 1, QStringLiteral("Principal"), true, window);
    // The name loaded is another person's: no name is written.
    CExportDocument::AddPersonElement(root, *person, *name, 2, QString(), false, window);
    ASSERT_TRUE(name->LoadPrimaryName(2));
    CExportDocument::AddPersonElement(root, *person, *name, 2, QString(), false, window);
    // A person that does not load leaves the element empty.
    CExportDocument::AddPersonElement(root, *person, *name, 99, QStringLiteral("Witness"), true, window);
    CExportDocument::AddExportHeader(root, window);

    QString xml = document.xml();
    xml.replace(QRegularExpression(QStringLiteral("<v t=\"project\">[^<]*</v>")), QStringLiteral("{project}"));
    // The lifespan as the date display formats it; the gender as stored.
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<person id=\"11\" p=\"1\"><name>John Hartley</name><surname>Hartley</surname>"
                       "<role>Principal</role><lifespan>b.")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("1901</lifespan><gender>M</gender></person>"
                                            "<person id=\"12\" p=\"0\"><gender> </gender></person>"
                                            "<person id=\"12\" p=\"0\"><name>Mary</name><gender> </gender></person>"
                                            "<person/><export>{project}<v t=\"dataset\">Main</v>")))
        << xml.toStdString();
    const QRegularExpression header(QStringLiteral(
        "<v t=\"date\">\\d\\d \\S+ \\d{4}</v><v t=\"time\">(0\\d|1[0-2]):[0-5]\\d:[0-5]\\d [AP]M</v>"
        "<v t=\"generator\">Arbo Utility \\(\\d+\\.\\d+\\.\\d\\d+\\)</v></export></document>"));
    EXPECT_TRUE(header.match(xml).hasMatch()) << xml.toStdString();
    EXPECT_EQ(CExportDocument::GeneratorText(), QStringLiteral("Arbo Utility (1.0.00)"));
}
