/*
 * Feeds an `area` tag to the properties dialog, works the open dialog and checks what its boxes
 * showed and which attribute text it gives back. The `edit` helper carries out that round trip,
 * and the tests differ in the tag and in what is done while the dialog is open. Attribute values
 * are unescaped on the way into the boxes and escaped on the way out, so a pass without changes
 * has to reproduce its own output.
 */
#include "tests/settings/windows/ModalDriver.h"
#include "tools/sources/frmEditAreaProperties.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Loads the tag, shows the dialog modally, lets `user` work the open dialog
// (then OK unless it closed it) and returns the dialog's answer.
struct Outcome {
    qint16 resultCode = 0;
    QString attributeText;
    // Box texts as they were when the dialog opened, before `user` touched them.
    QStringList shown;
};

Outcome edit(const QString& tag, std::function<void(frmEditAreaProperties&)> user = {})
{
    frmEditAreaProperties dialog;
    dialog.LoadAreaTag(tag);
    Outcome outcome;
    // Set up before `ShowModal`, which blocks until the dialog closes. Capturing by reference is
    // fine because the callback runs during that call, while both locals are alive.
    WhenModal([&](QWidget*) {
        for (QLineEdit* box : dialog.txtParms)
            outcome.shown << box->text();
        if (user)
            user(dialog);
        // A callback may already have closed the dialog with Cancel, Escape or Return; clicking OK
        // then could replace its answer.
        if (dialog.isVisible())
            dialog.cmdOK->click();
    });
    dialog.ShowModal();
    outcome.resultCode = dialog.resultCode();
    outcome.attributeText = dialog.AttributeText();
    return outcome;
}

TEST(AreaProperties, ShownUnescapedWrittenQuoted)
{
    const struct {
        const char* tag;
        QStringList shown;
        const char* written;
    } cases[] = {
        {R"(<area href="a.htm?x=1&amp;y=2" title="T" alt="A" >)",
         {"a.htm?x=1&y=2", "T", "A"},
         R"(href="a.htm?x=1&amp;y=2" title="T" alt="A" )"},
        {R"(<area title="Say &quot;hi&quot;" >)",
         {"", "Say \"hi\"", ""},
         R"(href="" title="Say &quot;hi&quot;" alt="" )"},
        // "&quot;" goes first, so an escaped ampersand before "quot;" stays.
        {R"(<area alt="&amp;quot;" >)", {"", "", "&quot;"}, R"(href="" title="" alt="&amp;quot;" )"},
        // Other attributes come first, their names in capitals, values as read.
        {R"(<area href="x.htm" target="_blank" data-n="&amp;" >)",
         {"x.htm", "", ""},
         R"(TARGET="_blank" DATA-N="&amp;" href="x.htm" title="" alt="" )"},
        // Names are compared exactly: only our own lower-case ones fill the boxes.
        {R"(<area HREF="up.htm" >)", {"", "", ""}, R"(HREF="up.htm" href="" title="" alt="" )"},
        {"no tag at all", {"", "", ""}, R"(href="" title="" alt="" )"},
    };
    for (const auto& c : cases) {
        // The first pass may rearrange the tag: `target` becomes `TARGET` and moves to the front,
        // and missing attributes are added as empty ones.
        const Outcome once = edit(QString::fromUtf8(c.tag));
        EXPECT_EQ(once.resultCode, 1) << c.tag;
        EXPECT_EQ(once.shown, c.shown) << c.tag;
        EXPECT_EQ(once.attributeText, QString::fromUtf8(c.written)) << c.tag;
        // However often the dialog is used, OK without changes keeps the text.
        const Outcome twice = edit(QStringLiteral("<area ") + once.attributeText + QLatin1Char('>'));
        EXPECT_EQ(twice.attributeText, once.attributeText) << c.tag;
    }
}

// Only `&` and the double quote are escaped; `<` and `>` are written as typed. The boxes start
// empty because the tag has none of their three attributes, so the typed text is their whole
// content.
TEST(AreaProperties, TypedValuesAreEscaped)
{
    const Outcome typed = edit(QStringLiteral(R"(<area target="_top" >)"), [](frmEditAreaProperties& dialog) {
        QTest::keyClicks(dialog.txtParms[0], QStringLiteral("a.htm?p=1&q=2"));
        QTest::keyClicks(dialog.txtParms[1], QStringLiteral("The \"big\" house"));
        QTest::keyClicks(dialog.txtParms[2], QStringLiteral("<house>"));
        // Return in a box presses the default button, OK, so the dialog is already closed when
        // `edit` checks it.
        QTest::keyClick(dialog.txtParms[2], Qt::Key_Return);
    });
    EXPECT_EQ(typed.resultCode, 1);
    EXPECT_EQ(typed.attributeText, QStringLiteral(R"(TARGET="_top" href="a.htm?p=1&amp;q=2" )"
                                                  R"(title="The &quot;big&quot; house" alt="<house>" )"));
}

TEST(AreaProperties, CancelAndEscape)
{
    // Round 0 uses the button and round 1 the Escape key; both must give 2 even though a box was
    // changed.
    for (int way = 0; way < 2; ++way) {
        const Outcome cancelled =
            edit(QStringLiteral(R"(<area href="x" >)"), [way](frmEditAreaProperties& dialog) {
                dialog.txtParms[0]->setText(QStringLiteral("changed"));
                if (way == 0)
                    dialog.cmdCancel->click();
                else
                    QTest::keyClick(dialog.txtParms[0], Qt::Key_Escape);
            });
        EXPECT_EQ(cancelled.resultCode, 2) << way;
    }
}

TEST(AreaProperties, CtrlASelectsTheWholeBox)
{
    edit(QStringLiteral(R"(<area title="one two three" >)"), [](frmEditAreaProperties& dialog) {
        QLineEdit* box = dialog.txtParms[1];
        box->setFocus();
        // Puts the cursor inside the text with nothing selected, so the full selection can only
        // come from the key. The unchanged text shows that no letter was typed.
        box->setCursorPosition(3);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->selectedText(), QStringLiteral("one two three"));
        EXPECT_EQ(box->text(), QStringLiteral("one two three"));
    });
}

TEST(AreaProperties, WindowAndCaptions)
{
    frmEditAreaProperties dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("AREA Properties"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.lbls[0]->text(), QStringLiteral("&HREF:"));
    // The buddy is what lets a label's Alt shortcut move the focus to its box.
    EXPECT_EQ(dialog.lbls[1]->buddy(), dialog.txtParms[1]);
    EXPECT_TRUE(dialog.cmdOK->isDefault());
}

} // namespace
