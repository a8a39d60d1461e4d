#include "tests/app/AppFixture.h"

#include "app/ToolFrames.h"
#include "core/Module1.h"
#include "settings/windows/Log.h"
#include "settings/windows/frmErrorMessage.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"
#include "tools/common/Desktop.h"
#include "tools/reports/XML_Params.h"
#include "tools/reports/frmEditParams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace
{

// Every case of the style walk: a shared style (data set 0), one of another
// data set, a group letter in lower case, a deleted one, one without
// templates, a place style whose ID is below the name styles', texts that
// need escaping and a control character XML cannot hold.
const char* kStyles = "[st]\n"
                      "Group=P | StyleID=3 | StyleName=  Town & <village>  | ST_Display=[CITY], [COUNTY] | "
                      "ST_Output= <[CITY]>  | DSID=0\n"
                      "Group=N | StyleID=20 | StyleName=Full name | ST_Display=[GIVEN] [SURNAME] | "
                      "ST_Output=[GIVEN] \x01[SURNAME] | SrnameSort=[SURNAME] | SrnameDisp=[SURNAME] | "
                      "GvnameSort=[GIVEN] | GvnameDisp=[GIVEN]\\n[SUFFIX]\n"
                      "Group=N | StyleID=21 | StyleName=Other set | DSID=2\n"
                      "Group=n | StyleID=22 | StyleName=Lower\n"
                      "Group=N | StyleID=23 | StyleName=Deleted | deleted\n"
                      "Group=N | StyleID=24 | StyleName=Bare\n"
                      "Group=N | StyleID=19 | StyleName=Shared | DSID=0\n";

QString project(const char* version)
{
    // Structure 4 has one data set.
    const QString second = QLatin1String(version).startsWith(QLatin1Char('4')) ? QString()
                                                                               : QStringLiteral("dataset: 2 = Second\n");
    return QStringLiteral("prefix: Ex\nversion: %1\n").arg(QLatin1String(version)) + second +
           QString::fromLatin1(kStyles);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A dialog that answers on its own: the script drives its controls and
// presses a button, as the user would.
class ScriptedParams : public frmEditParams
{
  public:
    using Script = std::function<void(frmEditParams&)>;
    ScriptedParams(QWidget* owner, Script script) : frmEditParams(owner), m_script(std::move(script)) {}
    void ShowModal() override { m_script(*this); }

  private:
    Script m_script;
};

class ExportDataPanelTest : public AppFixture
{
  protected:
    QString dataDir;
    QString projectFolder;
    QString outFolder;
    std::unique_ptr<frmMain> window;
    FakeQuestions* questions = nullptr;
    QStringList opened;
    int dialogs = 0;
    // The program's boxes, closed as soon as they are up: "title|text".
    QStringList boxes;
    QTimer boxCloser;
    ScriptedParams::Script script = [](frmEditParams& d) { d.cmdOK->click(); };

    void SetUp() override
    {
        AppFixture::SetUp();
        // The program's files, copied so that a test can change its XML folder.
        dataDir = path(QStringLiteral("data"));
        copyFolder(QStringLiteral(ARBOU_SOURCE_DIR "/data"), dataDir);
        qputenv("ARBOU_DATA_DIR", QFile::encodeName(dataDir));
        outFolder = path(QStringLiteral("out"));
        QDir().mkpath(outFolder);
        Desktop::SetOpener([this](const QString& target, const QString&) {
            opened << target;
            return 42;
        });
        XML_Params::SetDialogFactory([this](QWidget* owner) {
            ++dialogs;
            return std::make_unique<ScriptedParams>(owner, script);
        });
        boxCloser.setInterval(5);
        QObject::connect(&boxCloser, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<frmErrorMessage*>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + QLatin1Char('|') + box->Message();
                box->accept();
            }
        });
        boxCloser.start();
    }

    void TearDown() override
    {
        XML_Params::SetDialogFactory({});
        Desktop::SetOpener({});
        Log::Instance().hide();
        window.reset();
        qunsetenv("ARBOU_DATA_DIR");
        AppFixture::TearDown();
    }

    static void copyFolder(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
    }

    void writeData(const QString& relative, const QByteArray& content)
    {
        QFile file(dataDir + QLatin1Char('/') + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void open(const QString& description)
    {
        projectFolder = path(QStringLiteral("ex"));
        const ProjectDescription parsed = ProjectDescription::parse(description);
        ProjectBuilder::build(parsed, projectFolder);
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        auto fake = std::make_unique<FakeQuestions>();
        questions = fake.get();
        window->setQuestions(std::move(fake));
        window->Form_Load();
        ASSERT_TRUE(window->LoadProject(ProjectBuilder::projectFile(parsed, projectFolder)));
        window->ShowToolFrame(45);
    }

    template <class T> T* get(const char* name) const
    {
        return qobject_cast<T*>(window->Frames->Control(QString::fromLatin1(name)));
    }

    // Sets the panel as a user would and presses the run button.
    void run(const char* data, const char* format, bool setStylesheet, bool openFile, const QString& saveAs,
             const char* stylesheet = "Standard")
    {
        auto* dataList = get<QComboBox>("cmbExportData");
        dataList->setCurrentIndex(dataList->findText(QString::fromLatin1(data)));
        auto* formats = get<QComboBox>("cmbExportFormat");
        formats->setCurrentIndex(formats->findText(QString::fromLatin1(format)));
        get<QCheckBox>("chkExportSetStylesheet")->setChecked(setStylesheet);
        get<QCheckBox>("chkExportOpenFile")->setChecked(openFile);
        auto* stylesheets = get<QComboBox>("cmbExportStylesheet");
        stylesheets->setCurrentIndex(stylesheets->findText(QString::fromLatin1(stylesheet)));
        questions->saveNames.push_back(saveAs);
        window->Frames->RunButton(45)->click();
    }

    QString out(const char* name) const { return outFolder + QLatin1Char('/') + QString::fromLatin1(name); }

    // The file with what changes from run to run put in words.
    QByteArray normalised(const QString& file) const
    {
        QString text = QString::fromUtf8(readFile(file));
        text.replace(QDir(projectFolder).absolutePath(), QStringLiteral("{project}"));
        text.replace(QRegularExpression(QStringLiteral("\\d\\d \\S+ \\d{4}")), QStringLiteral("{date}"));
        text.replace(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d [AP]M")), QStringLiteral("{time}"));
        text.replace(QRegularExpression(QStringLiteral("Arbo Utility \\(\\d+\\.\\d+\\.\\d\\d+\\)")),
                     QStringLiteral("{generator}"));
        return text.toUtf8();
    }

    void expectFile(const QString& file, const char* expectedName) const
    {
        const QString expectedPath = QStringLiteral(ARBOU_SOURCE_DIR "/tests/tools/reports/expected/") +
                                     QString::fromLatin1(expectedName);
        const QByteArray actual = normalised(file);
        if (qEnvironmentVariableIsSet("ARBOU_WRITE_EXPECTED")) {
            QFile write(expectedPath);
            if (write.open(QIODevice::WriteOnly))
                write.write(actual);
        }
        EXPECT_EQ(actual.toStdString(), readFile(expectedPath).toStdString()) << expectedName;
    }

    // Every file of the project with its checksum.
    QMap<QString, QByteArray> projectFiles() const
    {
        QMap<QString, QByteArray> sums;
        QDirIterator it(projectFolder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            sums.insert(file, QCryptographicHash::hash(readFile(file), QCryptographicHash::Sha256));
        }
        return sums;
    }

    void expectNoErrors()
    {
        const QStringList found = errors();
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }

    // The texts of the error boxes shown since the last call.
    QStringList errors()
    {
        QStringList found;
        for (const QString& box : std::as_const(boxes))
            if (box.startsWith(QStringLiteral("Arbo Utility Error|")))
                found << box.mid(int(sizeof("Arbo Utility Error|")) - 1);
        boxes.clear();
        return found;
    }
};

} // namespace

TEST_F(ExportDataPanelTest, StylesheetListFollowsTheData)
{
    writeData("XML/PLACES-Fancy.xsl", "<x/>");
    writeData("XML/places-Standard.xsl", "<x/>");
    writeData("XML/Sources-fancy.xsl", "<x/>");
    writeData("XML/Sources-Standard.xsl", "<x/>");
    writeData("XML/Sourcesx-Other.xsl", "<x/>");
    open(project("8.0"));
    auto* data = get<QComboBox>("cmbExportData");
    auto* stylesheets = get<QComboBox>("cmbExportStylesheet");
    const auto items = [stylesheets] {
        QStringList list;
        for (int i = 0; i < stylesheets->count(); ++i)
            list << stylesheets->itemText(i);
        return list.join(QLatin1Char(','));
    };
    data->setCurrentIndex(data->findText(QStringLiteral("Styles")));
    EXPECT_EQ(items(), QStringLiteral("Standard"));
    data->setCurrentIndex(data->findText(QStringLiteral("Places")));
    EXPECT_EQ(items(), QStringLiteral("Fancy,Standard"));
    EXPECT_EQ(stylesheets->currentText(), QStringLiteral("Standard"));
    stylesheets->setCurrentIndex(0);
    // The chosen name stays when the new data has it, in any case.
    data->setCurrentIndex(data->findText(QStringLiteral("Sources")));
    EXPECT_EQ(items(), QStringLiteral("Standard,fancy"));
    EXPECT_EQ(stylesheets->currentText(), QStringLiteral("fancy"));
    data->setCurrentIndex(data->findText(QStringLiteral("Styles")));
    EXPECT_EQ(stylesheets->currentText(), QStringLiteral("Standard"));

    // "Set stylesheet" only for XML.
    auto* format = get<QComboBox>("cmbExportFormat");
    format->setCurrentIndex(1);
    EXPECT_FALSE(get<QCheckBox>("chkExportSetStylesheet")->isEnabled());
    format->setCurrentIndex(0);
    EXPECT_TRUE(get<QCheckBox>("chkExportSetStylesheet")->isEnabled());
    EXPECT_TRUE(window->Frames->RunButton(45)->isEnabled());
}

TEST_F(ExportDataPanelTest, StylesAsXmlAtBothStructures)
{
    for (const char* version : {"4.0d", "8.0"}) {
        SCOPED_TRACE(version);
        QDir(path(QStringLiteral("ex"))).removeRecursively();
        open(project(version));
        // What opening a project shows is not this tool's.
        errors();
        const auto before = projectFiles();
        const QString file = out(version[0] == '4' ? "styles4.xml" : "styles8.xml");
        run("Styles", "XML", false, true, file);
        expectNoErrors();
        EXPECT_EQ(questions->titles.value(0), QStringLiteral("Save Styles XML as..."));
        expectFile(file, version[0] == '4' ? "styles-4.0d.xml" : "styles-8.0.xml");
        EXPECT_EQ(opened, QStringList{file});
        EXPECT_TRUE(QFileInfo::exists(out("tablesorter/tablesorter.js")));
        EXPECT_FALSE(QFileInfo::exists(out("styles4.xsl")) || QFileInfo::exists(out("styles8.xsl")));
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(projectFiles(), before);
        opened.clear();
        window.reset();
    }
}

TEST_F(ExportDataPanelTest, XmlWithStylesheetBesideIt)
{
    open(project("8.0"));
    const auto before = projectFiles();
    script = [](frmEditParams& d) {
        d.txtValue(0)->setText(QStringLiteral("Our styles"));
        d.cmbValue(1)->setCurrentIndex(d.cmbValue(1)->findText(QStringLiteral("Name styles")));
        d.cmdOK->click();
    };
    const QString file = out("my styles.xml");
    run("Styles", "XML", true, false, file);
    expectNoErrors();
    EXPECT_EQ(dialogs, 1);
    const QByteArray document = readFile(file);
    EXPECT_TRUE(document.contains("<?xml-stylesheet type='text/xsl' href='my styles.xsl'?>\n<document>"))
        << document.toStdString();
    expectFile(out("my styles.xsl"), "styles-params.xsl");
    // Announced, not opened.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(questions->asked.last(), QStringLiteral("Created ") + file);
    EXPECT_EQ(questions->titles.last(), QStringLiteral("Arbo Utility - Export Data"));
    EXPECT_EQ(projectFiles(), before);
}

TEST_F(ExportDataPanelTest, StylesAsHtml)
{
    open(project("8.0"));
    script = [](frmEditParams& d) {
        d.cmbValue(2)->setCurrentIndex(d.cmbValue(2)->findText(QStringLiteral("Name")));
        d.cmdOK->click();
    };
    const QString file = out("styles.htm");
    run("Styles", "HTML", true, true, file);
    expectNoErrors();
    EXPECT_EQ(questions->titles.value(0), QStringLiteral("Save Styles HTML as..."));
    expectFile(file, "styles.htm");
    EXPECT_TRUE(readFile(file).startsWith("<!DOCTYPE html>"));
    EXPECT_FALSE(QFileInfo::exists(out("styles.xsl")));
    EXPECT_EQ(opened, QStringList{file});
}

// The legacy doctype line is replaced once, at the start only.
TEST_F(ExportDataPanelTest, LegacyDoctypeReplacedAtTheStartOnly)
{
    writeData("XML/Styles-Legacy.xml", "<document/>");
    writeData("XML/Styles-Legacy.xsl",
              "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
              "<xsl:output method='text'/><xsl:template match='/'>"
              "<xsl:text>&lt;!DOCTYPE html SYSTEM \"about:legacy-compat\"&gt;\n"
              "&lt;!DOCTYPE html SYSTEM \"about:legacy-compat\"&gt;</xsl:text></xsl:template></xsl:stylesheet>");
    writeData("XML/Styles-Later.xml", "<document/>");
    writeData("XML/Styles-Later.xsl",
              "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
              "<xsl:output method='text'/><xsl:template match='/'>"
              "<xsl:text> &lt;!DOCTYPE html SYSTEM \"about:legacy-compat\"&gt;</xsl:text>"
              "</xsl:template></xsl:stylesheet>");
    open(project("8.0"));
    run("Styles", "HTML", false, true, out("a.htm"), "Legacy");
    EXPECT_EQ(readFile(out("a.htm")),
              QByteArray("<!DOCTYPE html>\r\n\n<!DOCTYPE html SYSTEM \"about:legacy-compat\">"));
    run("Styles", "HTML", false, true, out("b.htm"), "Later");
    EXPECT_EQ(readFile(out("b.htm")), QByteArray(" <!DOCTYPE html SYSTEM \"about:legacy-compat\">"));
    expectNoErrors();
}

// Every failure writes no data file and leaves the project as it was.
TEST_F(ExportDataPanelTest, FailuresWriteNoDataFile)
{
    const QByteArray open1 = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>";
    const QByteArray params = "<document/>";
    const QString written = path(QStringLiteral("written.txt"));
    const struct {
        const char* name;
        const char* format;
        const char* stylesheet;   // the file Styles-<name>.xsl written ("" none)
        QByteArray xsl;
        QByteArray xml;           // its parameter file ("" none)
        bool cancelDialog;
        const char* error;        // a part of the error shown ("" none)
        bool tableSorter;         // copied before the failure
    } cases[] = {
        {"stylesheet missing", "HTML", "Gone", "", "", false, "Error -1 from XML_LoadXML", true},
        {"parameter file missing", "HTML", "NoParams", open1 + "</xsl:stylesheet>", "", false,
         "Error loading document ", true},
        {"parameter file malformed", "XML", "BadParams", open1 + "</xsl:stylesheet>", "<document>", false,
         "Error loading document ", true},
        {"dialog cancelled, XML", "XML", "Standard", "", "", true, "", true},
        {"dialog cancelled, HTML", "HTML", "Standard", "", "", true, "", true},
        {"transformation fails", "HTML", "Stops",
         open1 + "<xsl:template match='/'><xsl:message terminate='yes'>no styles here</xsl:message>"
                 "</xsl:template></xsl:stylesheet>",
         params, false, "Error transforming XML to HTML: ", true},
        {"not a stylesheet", "HTML", "Plain", "<html/>", params, false, "Error creating XSL processor: ", true},
        {"two parameters of one name", "HTML", "Twice", open1 + "</xsl:stylesheet>",
         "<document><parameter name='a' type='text'><fullname>A</fullname></parameter>"
         "<parameter name='A' type='text'><fullname>A again</fullname></parameter></document>",
         false, "Error 457", true},
        {"stylesheet reads a file", "HTML", "Reads",
         open1 + "<xsl:template match='/'><xsl:copy-of select=\"document('../arboutil.ini')\"/></xsl:template>"
                 "</xsl:stylesheet>",
         params, false, "read rights for", true},
        {"stylesheet writes a file", "HTML", "Writes",
         open1 + "<xsl:template match='/'><xsl:document href='" + QFile::encodeName(written) +
             "' method='text'>x</xsl:document></xsl:template></xsl:stylesheet>",
         params, false, "write rights for", true},
        {"stylesheet includes a file", "HTML", "Includes",
         open1 + "<xsl:include href='Styles-Standard.xsl'/></xsl:stylesheet>", params, false,
         "Error creating XSL processor: ", true},
    };
    for (const auto& c : cases) {
        if (*c.xsl.constData())
            writeData(QStringLiteral("XML/Styles-%1.xsl").arg(QLatin1String(c.stylesheet)), c.xsl);
        if (*c.xml.constData())
            writeData(QStringLiteral("XML/Styles-%1.xml").arg(QLatin1String(c.stylesheet)), c.xml);
    }
    open(project("8.0"));
    const auto before = projectFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(outFolder).removeRecursively();
        QDir().mkpath(outFolder);
        errors();
        const int asked = int(questions->asked.size());
        script = [&c](frmEditParams& d) { (c.cancelDialog ? d.cmdCancel : d.cmdOK)->click(); };
        // The list offers what the folder holds; a missing stylesheet is
        // chosen by name as a stale list would.
        get<QComboBox>("cmbExportData")->setCurrentIndex(5);
        auto* list = get<QComboBox>("cmbExportStylesheet");
        if (list->findText(QString::fromLatin1(c.stylesheet)) < 0)
            list->addItem(QString::fromLatin1(c.stylesheet));
        run("Styles", c.format, true, true, out("styles.out"), c.stylesheet);
        const QStringList shownErrors = errors();
        if (*c.error) {
            ASSERT_EQ(shownErrors.size(), 1);
            EXPECT_TRUE(shownErrors.first().contains(QString::fromLatin1(c.error)))
                << shownErrors.first().toStdString();
        } else {
            EXPECT_TRUE(shownErrors.isEmpty()) << shownErrors.join(QLatin1Char('\n')).toStdString();
            // Nothing shown after Cancel, no message either.
            EXPECT_EQ(int(questions->asked.size()), asked + 1);
        }
        EXPECT_EQ(QDir(outFolder).entryList(QDir::Files), QStringList()) << "a data file was written";
        EXPECT_EQ(QFileInfo::exists(out("tablesorter")), c.tableSorter);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(written));
    }
    EXPECT_EQ(projectFiles(), before);
}

TEST_F(ExportDataPanelTest, QuietEndsAndNothingToExport)
{
    open(QStringLiteral("prefix: Ex\nversion: 8.0\nstandard: no\n"));
    // Cancel in the Save As dialog: nothing at all.
    run("Styles", "XML", false, true, QString());
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(QDir(outFolder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

    run("Styles", "XML", false, true, out("styles.xml"));
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(questions->asked.last(), QStringLiteral("No styles to export."));
    EXPECT_FALSE(QFileInfo::exists(out("styles.xml")));

    // Without the table sorter nothing is read or written.
    QDir(dataDir + QStringLiteral("/XML/tablesorter")).removeRecursively();
    QDir(outFolder).removeRecursively();
    QDir().mkpath(outFolder);
    const int asked = int(questions->asked.size());
    run("Styles", "XML", false, true, out("styles.xml"));
    const QStringList shownErrors = errors();
    ASSERT_EQ(shownErrors.size(), 1);
    EXPECT_TRUE(shownErrors.first().contains(QStringLiteral("tablesorter"))) << shownErrors.first().toStdString();
    EXPECT_EQ(int(questions->asked.size()), asked + 1) << "only the Save As question";
    EXPECT_EQ(QDir(outFolder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}
