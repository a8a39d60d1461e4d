#include "tools/reports/CExportData.h"

#include "ExportTestSupport.h"
#include "tests/support/ProjectGenerator.h"

using namespace ExportTest;

// The five kinds of data through the Export Data tool on a generated project
// (places, sources, exhibits, DNA tests and sentences in two languages): each
// lists its shipped "Standard" stylesheet, and an XML export tied to it
// writes the document with its instruction and the customised stylesheet
// beside it, changing no project file.
TEST(ExportDataKinds, EachKindExportsWithItsStandardStylesheet)
{
    QTemporaryDir generated;
    ProjectGenerator::generate(generated.path(), 400, 1);
    FakeWindow w;
    ASSERT_TRUE(w.openFile(QDir(generated.path()).filePath(QStringLiteral("Gen_.pjc"))));
    w.knownLanguages = {QStringLiteral("ENGLISH"), QStringLiteral("FRENCH")};
    XML_Params::SetDialogFactory([](QWidget* owner) -> std::unique_ptr<frmEditParams> {
        return std::make_unique<AnsweringParamsDialog>(owner, nullptr);
    });
    const Files before = snapshot(generated.path());
    const struct {
        const char* data;
        const char* file;
        const char* element;
    } kinds[] = {{"DNA Log", "dna", "person"},
                 {"Exhibit Log", "exhibits", "exhibit"},
                 {"Places", "places", "place"},
                 {"Sentences", "sentences", "tag"},
                 {"Sources", "sources", "source"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.data);
        const QString data = QString::fromLatin1(kind.data);
        EXPECT_TRUE(CExportData::StylesheetNames(data).contains(QStringLiteral("Standard")));
        ExportOptions options;
        options.dataText = data;
        options.format = ExportOptions::Xml;
        options.setStylesheet = true;
        options.stylesheet = QStringLiteral("Standard");
        options.openFile = false;
        options.outputPath =
            QDir(w.folder()).filePath(QString::fromLatin1(kind.file) + QStringLiteral(".xml"));
        CExportData::Run(w, options);
        ASSERT_TRUE(w.errors.empty()) << w.shown.join(QLatin1Char('\n')).toStdString();
        const QString xml = QString::fromUtf8(readFile(options.outputPath));
        EXPECT_TRUE(xml.contains(QStringLiteral("<?xml-stylesheet type='text/xsl' href='%1.xsl'?>")
                                     .arg(QLatin1String(kind.file))));
        EXPECT_TRUE(xml.contains(QStringLiteral("<") + QLatin1String(kind.element) + QLatin1Char(' ')));
        EXPECT_TRUE(QFile::exists(
            QDir(w.folder()).filePath(QString::fromLatin1(kind.file) + QStringLiteral(".xsl"))));
    }
    XML_Params::SetDialogFactory({});
    EXPECT_EQ(snapshot(generated.path()), before) << "the export changed a project file";
}
