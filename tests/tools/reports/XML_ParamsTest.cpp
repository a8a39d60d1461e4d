#include "tools/reports/XML_Params.h"

#include "core/ArbouError.h"
#include "platform/xml/XML_Utilities.h"
#include "platform/xml/XmlDocument.h"
#include "tests/settings/windows/ModalDriver.h"
#include "tools/reports/frmEditParams.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace
{

// A dialog that answers on its own: the script drives its controls as the
// user would and presses a button.
class ScriptedParams : public frmEditParams
{
  public:
    using Script = std::function<void(frmEditParams&)>;
    ScriptedParams(QWidget* owner, Script script) : frmEditParams(owner), m_script(std::move(script)) {}
    void ShowModal() override { m_script(*this); }

  private:
    Script m_script;
};

class XML_ParamsTest : public ::testing::Test
{
  protected:
    void TearDown() override { XML_Params::SetDialogFactory({}); }

    std::unique_ptr<XmlDocument> load(const QByteArray& content)
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("f%1.xml").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        return XML_Utilities::XML_LoadXML(path);
    }

    // A stylesheet with these top-level parameters ("name=value" pairs).
    std::unique_ptr<XmlDocument> stylesheet(const QByteArray& params)
    {
        return load("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>" + params +
                    "<xsl:template match='/'><xsl:param name='inner'>keep</xsl:param></xsl:template>"
                    "</xsl:stylesheet>");
    }

    // Runs EditParameters with the script; the dialog as it was shown is
    // handed to the script.
    bool edit(XmlDocument& xsl, const XmlDocument& definitions, ScriptedParams::Script script)
    {
        XML_Params::SetDialogFactory([script](QWidget* owner) {
            return std::make_unique<ScriptedParams>(owner, script);
        });
        return XML_Params::EditParameters(xsl, definitions, nullptr);
    }

    static QString value(const XmlDocument& xsl, const char* name)
    {
        return XML_Utilities::NodeText(XML_Params::FindStylesheetParam(xsl, QString::fromLatin1(name)));
    }

    static QStringList entries(QComboBox* combo)
    {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list << combo->itemText(i);
        return list;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

const QByteArray kAB = "<document><parameter name='p' type='choice' all='YES'><fullname>Pick</fullname>"
                       "<option value='a'>A</option><option value='b'>B</option></parameter></document>";

} // namespace

TEST_F(XML_ParamsTest, ChoiceOpensOnTheStylesheetValueInAnyCase)
{
    const struct {
        const char* held;     // the stylesheet's value
        int selected;         // the entry selected at first
        const char* written;  // after OK untouched
    } cases[] = {
        {"b", 2, "b"},
        {"B", 2, "b"},     // matched without regard to case, written as the option has it
        {"ALL", 0, "ALL"}, // no option has it: the first entry, All
        {"zzz", 0, "ALL"},
    };
    const auto definitions = load(kAB);
    for (const auto& c : cases) {
        auto xsl = stylesheet("<xsl:param name='p'>" + QByteArray(c.held) + "</xsl:param>");
        int selected = -1;
        QStringList shown;
        EXPECT_TRUE(edit(*xsl, *definitions, [&](frmEditParams& d) {
            selected = d.cmbValue(0)->currentIndex();
            shown = entries(d.cmbValue(0));
            EXPECT_EQ(d.lblParam(0)->text(), QStringLiteral("Pick"));
            d.cmdOK->click();
        }));
        EXPECT_EQ(selected, c.selected) << c.held;
        EXPECT_EQ(shown, (QStringList{"All", "A", "B"}));
        EXPECT_EQ(value(*xsl, "p"), QString::fromLatin1(c.written)) << c.held;
    }

    // A choice made by the user.
    auto xsl = stylesheet("<xsl:param name='p'>ALL</xsl:param>");
    EXPECT_TRUE(edit(*xsl, *definitions, [](frmEditParams& d) {
        d.cmbValue(0)->setCurrentIndex(1);
        d.cmdOK->click();
    }));
    EXPECT_EQ(value(*xsl, "p"), QStringLiteral("a"));
}

TEST_F(XML_ParamsTest, SortedChoicesKeepTheirValues)
{
    const auto definitions =
        load("<document><parameter name='s' type='choice' sort='Yes'><fullname>Sorted</fullname>"
             "<option value='1'>beta</option><option value='2'>Alpha</option><option value='3'>alpha</option>"
             "<option value='4'>Beta</option><option>no value</option></parameter></document>");
    auto xsl = stylesheet("<xsl:param name='s'>3</xsl:param>");
    EXPECT_TRUE(edit(*xsl, *definitions, [](frmEditParams& d) {
        EXPECT_EQ(entries(d.cmbValue(0)), (QStringList{"Alpha", "Beta", "alpha", "beta"}));
        EXPECT_EQ(d.cmbValue(0)->currentText(), QStringLiteral("alpha"));
        d.cmbValue(0)->setCurrentIndex(1);
        d.cmdOK->click();
    }));
    EXPECT_EQ(value(*xsl, "s"), QStringLiteral("4"));
}

TEST_F(XML_ParamsTest, TextDefaultsAndCancel)
{
    const auto definitions =
        load("<document><parameter name='t' type='text'><fullname>Title</fullname><default>New</default>"
             "</parameter><parameter name='u' type='text'><fullname>Untouched</fullname></parameter>"
             "<parameter name='e' type='text'><fullname>Edited</fullname></parameter></document>");
    auto xsl = stylesheet("<xsl:param name='t'>Old</xsl:param><xsl:param name='u'>Kept</xsl:param>"
                          "<xsl:param name='e'>Before</xsl:param>");
    const QString before = xsl->xml();
    // Cancel: the stylesheet as it was, whatever was typed.
    EXPECT_FALSE(edit(*xsl, *definitions, [](frmEditParams& d) {
        d.txtValue(2)->setText(QStringLiteral("typed"));
        d.cmdCancel->click();
    }));
    EXPECT_EQ(xsl->xml(), before);

    EXPECT_TRUE(edit(*xsl, *definitions, [](frmEditParams& d) {
        EXPECT_EQ(d.txtValue(0)->text(), QStringLiteral("New"));
        EXPECT_EQ(d.txtValue(0)->selectedText(), QStringLiteral("New"));
        EXPECT_EQ(d.txtValue(1)->text(), QString());
        d.txtValue(2)->setText(QStringLiteral("A & <b>"));
        d.cmdOK->click();
    }));
    EXPECT_EQ(value(*xsl, "t"), QStringLiteral("New"));
    EXPECT_EQ(value(*xsl, "u"), QStringLiteral("Kept"));
    EXPECT_EQ(value(*xsl, "e"), QStringLiteral("A & <b>"));
    // Only top-level parameters are set.
    EXPECT_TRUE(xsl->xml().contains(QStringLiteral("<xsl:param name=\"inner\">keep</xsl:param>")));
}

// Names are compared as text: a name that would be an expression in an
// XPath matches only a parameter of exactly that name.
TEST_F(XML_ParamsTest, DefinitionsKeptAndLeftOut)
{
    const auto definitions = load(
        "<document>"
        "<parameter name=\"x' or '1'='1\" type='text'><fullname>Odd</fullname><default>odd</default></parameter>"
        "<parameter name=\"it's\" type='text'><fullname>Apostrophe</fullname><default>yes</default></parameter>"
        "<parameter type='text'><fullname>No name</fullname></parameter>"
        "<parameter name='nolabel' type='text'/>"
        "<parameter name='nooptions' type='choice'><fullname>Empty</fullname><option>x</option></parameter>"
        "<parameter name='other' type='Choice'><fullname>Case</fullname><option value='v'>v</option></parameter>"
        "<group><parameter name='nested' type='text'><fullname>Nested</fullname></parameter></group>"
        "<parameter name='missing' type='text'><fullname>Missing</fullname><default>m</default></parameter>"
        "</document>");
    auto xsl = stylesheet("<xsl:param name='a'>first</xsl:param><xsl:param name=\"it's\">no</xsl:param>");
    QStringList labels;
    EXPECT_TRUE(edit(*xsl, *definitions, [&](frmEditParams& d) {
        for (int r = 0; d.lblParam(r); ++r)
            labels << d.lblParam(r)->text();
        d.cmdOK->click();
    }));
    EXPECT_EQ(labels, (QStringList{"Odd", "Apostrophe", "Nested", "Missing"}));
    EXPECT_EQ(value(*xsl, "a"), QStringLiteral("first"));
    EXPECT_EQ(value(*xsl, "it's"), QStringLiteral("yes"));
    EXPECT_FALSE(xsl->xml().contains(QStringLiteral("missing")));

    // Two names that differ only in case stop before the dialog.
    const auto twice = load("<document><parameter name='a' type='text'><fullname>A</fullname></parameter>"
                            "<parameter name='A' type='text'><fullname>B</fullname></parameter></document>");
    bool shown = false;
    try {
        edit(*xsl, *twice, [&](frmEditParams&) { shown = true; });
        ADD_FAILURE() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_EQ(error.number(), 457);
    }
    EXPECT_FALSE(shown);
}

TEST_F(XML_ParamsTest, LanguageOptions)
{
    auto definitions =
        load("<document><parameter name='show-language' type='choice'><fullname>Language</fullname></parameter>"
             "<parameter name='show-language' type='list'><fullname>Not a choice</fullname></parameter>"
             "</document>");
    XML_Params::AddLanguageOptions(*definitions, {"ENGLISH", "ENGLISHUK", "NORWEGIA2", "FRENCH", "NEW-LANG"});
    EXPECT_EQ(XML_Utilities::SelectNodes(definitions->documentElement(), "parameter[@type='list']/option").size(),
              0u);
    auto xsl = stylesheet("<xsl:param name='show-language'>englishuk</xsl:param>");
    const auto loaded = XML_Params::LoadParameters(*xsl, *definitions);
    ASSERT_EQ(loaded.size(), 1u);
    const CXMLParam& languages = *loaded.front();
    QStringList options;
    for (int i = 0; i < languages.OptionCount(); ++i)
        options << languages.OptionText(i) + QLatin1Char('=') + languages.OptionValue(i);
    EXPECT_EQ(options, (QStringList{"English (U.S.)=ENGLISH", "English (UK)=ENGLISHUK", "Norwegian2=NORWEGIA2",
                                    "French=FRENCH", "New-Lang=NEW-LANG"}));
    EXPECT_EQ(languages.Value, QStringLiteral("englishuk"));
}

// The program's own dialog: Escape cancels, Enter confirms, and many rows
// make it grow so that the last list stays inside.
TEST_F(XML_ParamsTest, TheDialogItself)
{
    QByteArray many = "<document>";
    for (int i = 0; i < 14; ++i)
        many += QStringLiteral("<parameter name='p%1' type='choice'><fullname>Choice %1</fullname>"
                               "<option value='v'>Value</option></parameter>")
                    .arg(i)
                    .toUtf8();
    many += "</document>";
    const auto definitions = load(many);
    auto xsl = stylesheet("<xsl:param name='p13'>x</xsl:param>");
    const QString before = xsl->xml();

    bool inside = false;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmEditParams*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Set Parameter Values"));
        QComboBox* last = dialog->cmbValue(13);
        ASSERT_TRUE(last);
        inside = last->geometry().bottom() < dialog->height() && last->isVisible();
        SendKey(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(XML_Params::EditParameters(*xsl, *definitions, nullptr));
    EXPECT_TRUE(inside);
    EXPECT_EQ(xsl->xml(), before);

    WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<frmEditParams*>(modal);
        ASSERT_TRUE(dialog);
        SendKey(dialog->cmbValue(0), Qt::Key_Return);
    });
    EXPECT_TRUE(XML_Params::EditParameters(*xsl, *definitions, nullptr));
    EXPECT_EQ(value(*xsl, "p13"), QStringLiteral("v"));
}
