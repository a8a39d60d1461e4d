#include "tools/reports/CExportWriter.h"

#include "ExportTestSupport.h"
#include "platform/xml/XML_Utilities.h"
#include "tools/reports/CExportDocument.h"
#include "tools/reports/CExportPlaces.h"

#include <QTemporaryDir>

using namespace ExportTest;

namespace
{

// Texts XML must escape or that libxml2 writes differently in attributes
// and in element text: markup characters, both quotes, tab and line ends,
// letters past ASCII and past the 16-bit range, and characters XML cannot
// hold (left out).
const QString kAwkward = QStringLiteral("a\u00e9<b>&c\"d'e\tf\ng\rh\U0001F600i\u0001j]]>k");

// Records of several shapes: attributes, value elements, nested and empty
// elements.
void fill(xmlNodePtr record, int i)
{
    XML_Utilities::AddAttribute(record, QStringLiteral("id"), QString::number(i) + kAwkward);
    XML_Utilities::AddValueElement(record, QStringLiteral("name"), kAwkward);
    XML_Utilities::AddValueElementIfNotEmpty(record, QStringLiteral("empty"), QString());
    xmlNodePtr text = XML_Utilities::AddValueElement(record, QStringLiteral("text"), QString());
    XML_Utilities::AddLineElements(text, QStringLiteral("one\r\ntwo ") + kAwkward);
    XML_Utilities::AddChildElement(record, QStringLiteral("nothing"), QString());
}

} // namespace

TEST(CExportWriterTest, StreamedFileIsTheSavedDocumentByteForByte)
{
    const struct {
        const char* name;
        int records;
        const char* stylesheet;
    } cases[] = {
        {"one record", 1, ""},
        {"one record and a stylesheet", 1, "type='text/xsl' href='out.xsl'"},
        // Several of the writer's blocks.
        {"many records and a stylesheet", 3000, "type='text/xsl' href=\"it's.xsl\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString stylesheet = QString::fromUtf8(c.stylesheet);
        XmlDocument document;
        {
            CExportWriter inMemory(document);
            EXPECT_FALSE(inMemory.IsStreaming());
            for (int i = 0; i < c.records; ++i)
                fill(inMemory.NewRecord(QStringLiteral("record")), i);
        }
        if (!stylesheet.isEmpty())
            XML_Utilities::InsertProcessingInstruction(document, QStringLiteral("xml-stylesheet"),
                                                       stylesheet);
        document.Save(dir.filePath(QStringLiteral("saved.xml")));

        const QString streamedPath = dir.filePath(QStringLiteral("streamed.xml"));
        CExportWriter streamed(streamedPath, stylesheet);
        EXPECT_TRUE(streamed.IsStreaming());
        for (int i = 0; i < c.records; ++i)
            fill(streamed.NewRecord(QStringLiteral("record")), i);
        streamed.Commit();
        const QByteArray saved = readFile(dir.filePath(QStringLiteral("saved.xml")));
        ASSERT_GT(saved.size(), 100);
        EXPECT_EQ(readFile(streamedPath), saved);
    }
}

TEST(CExportWriterTest, UncommittedWriterLeavesTheEarlierFileAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    {
        // No record: no file at all.
        CExportWriter writer(path, QString());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    {
        // Enough records that blocks reach the disk before the end.
        CExportWriter writer(path, QString());
        for (int i = 0; i < 3000; ++i)
            fill(writer.NewRecord(QStringLiteral("record")), i);
        // Written as it goes (to a file of its own until it is complete).
        EXPECT_GT(writer.Written(), 256 * 1024);
    }
    EXPECT_EQ(readFile(path), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.xml")});
}

// Cancel in the parameter dialog of a streamed export: the output file as it
// was, no stylesheet copy, no file left over.
TEST(CExportWriterTest, CancelInTheParameterDialogKeepsTheEarlierOutput)
{
    FakeWindow w;
    ASSERT_TRUE(
        w.open(QStringLiteral("prefix: Pl\nversion: 8.0\n[p]\nCity=Salem | State=Oregon | Country=USA\n")));
    const QString folder = w.folder() + QStringLiteral("/out");
    QDir().mkpath(folder);
    ExportOptions options;
    options.dataText = QStringLiteral("Places");
    options.format = ExportOptions::Xml;
    options.setStylesheet = true;
    options.stylesheet = QStringLiteral("Standard");
    options.openFile = false;
    options.outputPath = folder + QStringLiteral("/places.xml");
    QFile earlier(options.outputPath);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    XML_Params::SetDialogFactory([](QWidget* owner) -> std::unique_ptr<frmEditParams> {
        class Cancelling : public frmEditParams
        {
          public:
            using frmEditParams::frmEditParams;
            void ShowModal() override { cmdCancel->click(); }
        };
        return std::make_unique<Cancelling>(owner);
    });
    CExportPlaces::Run(w, options);
    XML_Params::SetDialogFactory({});
    w.Project().CloseAllTables();
    EXPECT_TRUE(w.errors.empty()) << w.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readFile(options.outputPath), QByteArray("earlier"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("places.xml")});
}
