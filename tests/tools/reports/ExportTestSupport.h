#pragma once

// What the Export Data exporters' tests share: a window over a project built
// at a given structure version, one export run as XML into a folder beside
// the project, the written document made comparable (date, time, generator
// and the project's folder taken out) and compared with an expected file,
// node lookups, and snapshots of the project's files.

#include "platform/xml/XML_Utilities.h"
#include "tests/support/FakeWindow.h"
#include "tools/reports/ExportOptions.h"
#include "tools/reports/XML_Params.h"
#include "tools/reports/frmEditParams.h"
#include "values/CArboDate.h"

#include <QComboBox>
#include <QPushButton>

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ExportTest
{

using Files = QMap<QString, QByteArray>;

// Every file under the folder by relative name, the export's output folder
// left out.
inline Files snapshot(const QString& folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (name.startsWith(QStringLiteral("out/")))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[name] = file.readAll();
    }
    return files;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document indented, one element a line, so that expected files read
// and compare line by line.
inline QString indented(const QByteArray& xml)
{
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NOBLANKS);
    if (!doc)
        return QString::fromUtf8(xml);
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &text, &size, "UTF-8", 1);
    const QString result = QString::fromUtf8(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    xmlFreeDoc(doc);
    return result;
}

// The document text with what changes from run to run replaced: the
// export's date, time and generator, the project's folder ("{project}") and
// the image map names the program numbers as it goes.
inline QString comparable(QString text, const QString& projectFolder)
{
    for (const char* name : {"date", "time", "generator", "mapname"})
        text.replace(QRegularExpression(QStringLiteral("<v t=\"%1\">[^<]*</v>").arg(QLatin1String(name))),
                     QStringLiteral("<v t=\"%1\">*</v>").arg(QLatin1String(name)));
    text.replace(projectFolder, QStringLiteral("{project}"));
    return text;
}

// Compares the text with tests/tools/reports/expected/<name>. With
// ARBOU_WRITE_EXPECTED set the file is written instead (to make or renew it;
// the result must then be read before it is committed).
inline void expectMatchesFile(const QString& text, const QString& name)
{
    const QString path = QStringLiteral(ARBOU_SOURCE_DIR "/tests/tools/reports/expected/") + name;
    if (qEnvironmentVariableIsSet("ARBOU_WRITE_EXPECTED")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return;
    }
    const QByteArray expected = readFile(path);
    ASSERT_FALSE(expected.isEmpty()) << "no expected file " << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(expected).toStdString(), text.toStdString())
        << "expected file " << name.toStdString();
}

// "Set Parameter Values" answered by the test: the rows set as `drive`
// wants, then OK.
class AnsweringParamsDialog : public frmEditParams
{
  public:
    AnsweringParamsDialog(QWidget* owner, std::function<void(frmEditParams&)> drive)
        : frmEditParams(owner), m_drive(std::move(drive))
    {
    }
    void ShowModal() override
    {
        if (m_drive)
            m_drive(*this);
        cmdOK->click();
    }

  private:
    std::function<void(frmEditParams&)> m_drive;
};

// Selects the entry of that text in the first list of the dialog.
inline std::function<void(frmEditParams&)> chooseEntry(const QString& text)
{
    return [text](frmEditParams& dialog) {
        for (int r = 0; r < int(dialog.Params().size()); ++r)
            if (QComboBox* list = dialog.cmbValue(r)) {
                list->setCurrentIndex(list->findText(text));
                return;
            }
    };
}

// A window over a project built from a description; `{version}` in the
// description is the structure version the test runs at.
class ExportFixture : public ::testing::TestWithParam<const char*>
{
    // Lifespans in the style the main window sets for the whole program at
    // its start, whether or not a test before this one built the window.
    struct ProgramLifespanStyle {
        const qint16 was = CArboDate::Instance().LifespanStyle();
        ProgramLifespanStyle() { CArboDate::Instance().SetLifespanStyle(1); }
        ~ProgramLifespanStyle() { CArboDate::Instance().SetLifespanStyle(was); }
    } m_lifespanStyle;

  protected:
    FakeWindow w;

    bool current() const { return QString::fromLatin1(GetParam()).toDouble() >= 5; }
    QString version() const { return QString::fromLatin1(GetParam()); }

    void open(QString description)
    {
        description.replace(QStringLiteral("{version}"), version());
        ASSERT_TRUE(w.open(description));
        QDir(w.folder()).mkdir(QStringLiteral("out"));
    }

    QString outputPath(const QString& fileName) const
    {
        return QDir(w.folder()).filePath(QStringLiteral("out/") + fileName);
    }

    // One export as XML without a stylesheet, announced rather than opened,
    // through the exporter's own run; the project's files must not change.
    QString runXml(const std::function<void(IMainWindowServices&, const ExportOptions&)>& run,
                   const QString& dataText, const QString& fileName)
    {
        ExportOptions options;
        options.dataText = dataText;
        options.format = ExportOptions::Xml;
        options.setStylesheet = false;
        options.stylesheet = QStringLiteral("Standard");
        options.openFile = false;
        options.outputPath = outputPath(fileName);
        const Files before = snapshot(w.folder());
        run(w, options);
        w.Project().CloseAllTables();
        EXPECT_EQ(snapshot(w.folder()), before) << "the export changed a project file";
        return options.outputPath;
    }

    // One export as HTML through the program's own stylesheet of the data
    // ("Standard"), the parameter dialog answered by `drive` and OK; the
    // HTML text written.
    QString runHtml(const std::function<void(IMainWindowServices&, const ExportOptions&)>& run,
                    const QString& dataText, const QString& fileName,
                    std::function<void(frmEditParams&)> drive = {})
    {
        ExportOptions options;
        options.dataText = dataText;
        options.format = ExportOptions::Html;
        options.stylesheet = QStringLiteral("Standard");
        options.openFile = false;
        options.outputPath = outputPath(fileName);
        XML_Params::SetDialogFactory([drive](QWidget* owner) -> std::unique_ptr<frmEditParams> {
            return std::make_unique<AnsweringParamsDialog>(owner, drive);
        });
        const Files before = snapshot(w.folder());
        run(w, options);
        XML_Params::SetDialogFactory({});
        w.Project().CloseAllTables();
        EXPECT_EQ(snapshot(w.folder()), before) << "the export changed a project file";
        EXPECT_TRUE(w.errors.empty())
            << (w.errors.empty() ? std::string() : w.shown.join('\n').toStdString());
        // HTML output never leaves a stylesheet beside it.
        EXPECT_EQ(QDir(w.folder() + QStringLiteral("/out")).entryList({QStringLiteral("*.xsl")}),
                  QStringList());
        const QString html = QString::fromUtf8(readFile(options.outputPath));
        // ARBOU_KEEP_HTML names a folder that keeps a copy to look at.
        if (qEnvironmentVariableIsSet("ARBOU_KEEP_HTML"))
            QFile::copy(options.outputPath,
                        qEnvironmentVariable("ARBOU_KEEP_HTML") + QLatin1Char('/') + fileName);
        EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>"))) << html.left(80).toStdString();
        return html;
    }

    // The written document, comparable.
    QString comparableOutput(const QString& path) const
    {
        return comparable(indented(readFile(path)), w.folder());
    }
};

// The texts of the nodes the XPath expression selects in the document.
inline QStringList texts(XmlDocument& document, const QString& path)
{
    QStringList result;
    for (xmlNodePtr node : XML_Utilities::SelectNodes(xmlDocGetRootElement(document.document()), path))
        result << XML_Utilities::NodeText(node);
    return result;
}

} // namespace ExportTest
