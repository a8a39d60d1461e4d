/*
 * Builds the real tool frames over made-up project data, puts their controls into a chosen state,
 * runs OptionRules::EnableControls and reads back what the rules switched on, off, hidden, greyed
 * or locked. The large table writes states and expectations as short strings: Bench::apply turns a
 * state into a widget change, EnableControls then runs once, and check turns an expectation into
 * an empty text or a reason for failure. The remaining tests call EnableControls several times on
 * one Bench, changing FakeData in between, to cover the closed project, the loading of style lists
 * and the rule that option values stay untouched.
 */
#include "app/OptionRules.h"
#include "app/IOptionRuleData.h"
#include "app/ToolFrames.h"
#include "app/ToolTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <vector>

namespace
{

// Answers the rules' questions about the project from plain public fields, so a test changes the
// answers by assigning to them between two calls of EnableControls.
struct FakeData : IOptionRuleData {
    bool open = true;
    // Starts at -1, which is no frame's index. A test sets it before EnableControls to say which
    // tool is showing.
    int current = -1;
    bool needStyles = false;
    // Counts the calls of LoadStyleCombos whatever their argument, so a second, needless load
    // shows up as a higher number.
    int styleLoads = 0;
    struct Field {
        bool isDate;
        QString content;
        QString suffix;
    };
    // Keyed by texts such as "item 1", the same texts Bench::apply gives to the combo entries it
    // adds. That is how choosing an entry in a case leads to a field here.
    QHash<QString, Field> fields;
    // A position that is absent and a position with an empty value are different answers: the
    // first makes PersonFieldClearValue return false, the second returns true with nothing in it.
    QHash<int, QString> clearValues;
    QHash<int, int> groups;

    bool ProjectIsOpen() const override { return open; }
    int CurrentFrame() const override { return current; }
    bool StylesNeedLoading() const override { return needStyles; }
    // Clears the need after LoadStyleCombos(true), so the next StylesNeedLoading answers false.
    // With false as argument the need is set again.
    void LoadStyleCombos(bool load) override
    {
        ++styleLoads;
        needStyles = !load;
    }
    // An unknown key returns false and leaves the three output arguments as the caller set them.
    // Because the method is const, fields[key] uses the reading form of QHash's operator and adds
    // no entry.
    bool FindReplaceField(const QString& key, bool& isDate, QString& content, QString& suffix) const override
    {
        if (!fields.contains(key))
            return false;
        isDate = fields[key].isDate;
        content = fields[key].content;
        suffix = fields[key].suffix;
        return true;
    }
    bool PersonFieldClearValue(int position, QString& value) const override
    {
        if (!clearValues.contains(position))
            return false;
        value = clearValues[position];
        return true;
    }
    // A tag type without an entry gives -1, and value() does not add one.
    int TagGroup(int tagType) const override { return groups.value(tagType, -1); }
};

// One row of the table. Controls that a row does not name keep the state ToolFrames gave them, so
// a row must name each control its expectation depends on unless that starting state is what it
// wants.
struct Case {
    const char* name;
    int frame;
    // Applied in the order written. A "dataX" state needs the entry selected first: "cmbDTTags=1"
    // comes before "datacmbDTTags=5", because the data goes to whichever entry is current at that
    // moment.
    std::vector<const char*> states;
    // Checked after all the states have been applied and the rules have run, so the order here has
    // no effect.
    std::vector<const char*> expect;
};

// States: "cmbX=2" selects entry 2 (entries are added as needed; -1 selects
// none), "chkX=1", "optX=1", "txtX=text", "dataX=7" gives the selected entry
// of combo X the item data 7.
// Expectations: "run" / "!run" (the frame's run button), "on:X" / "off:X"
// (the control's own Enabled), "shown:X" / "hidden:X", "white:X" / "grey:X"
// (background), "ro:X" / "rw:X", "flag" / "!flag" (the flag filter offered).
const Case kCases[] = {
    {"married names need a tag and a style",
     0,
     {"cmbAMNNameTags=1", "cmbAMNStyleOption=0", "cmbAMNStyle=0"},
     {"!run", "on:cmbAMNStyle", "white:cmbAMNStyle", "flag"}},
    {"married names with a style", 0, {"cmbAMNNameTags=1", "cmbAMNStyle=2"}, {"run"}},
    {"married names, style from wife",
     0,
     {"cmbAMNNameTags=1", "cmbAMNStyleOption=1"},
     {"run", "off:cmbAMNStyle", "grey:cmbAMNStyle"}},
    {"married names, surname copy", 0, {"chkSurToSuf(0)=1"}, {"shown:frmSurToSuf(0)", "on:cmbAMNSubField"}},
    {"married names, no surname copy",
     0,
     {"chkSurToSuf(0)=0"},
     {"hidden:frmSurToSuf(0)", "off:cmbAMNSubField", "grey:cmbAMNSubField"}},
    {"standard names, style kept from target",
     1,
     {"txtStdName(0)=Smyth", "txtStdName(1)=Smith", "cmbASNNameTags=1", "chkASNRetainNameStyle=1"},
     {"run", "off:cmbASNStyle", "!flag"}},
    {"standard names, blank find",
     1,
     {"txtStdName(0)=  ", "txtStdName(1)=Smith", "cmbASNNameTags=1", "chkASNRetainNameStyle=1"},
     {"!run"}},
    {"standard names need a style",
     1,
     {"txtStdName(0)=a", "txtStdName(1)=b", "cmbASNNameTags=1", "chkASNRetainNameStyle=0", "cmbASNStyle=0"},
     {"!run", "on:cmbASNStyle"}},
    {"change citations",
     5,
     {"chkCCCDContains=1", "txtSourceNumber(0)=3", "txtSourceNumber(1)=0"},
     {"!run", "on:txtCCFind", "on:chkCCUsePattern", "on:chkCCDeleteTarget"}},
    {"change citations, no contains",
     5,
     {"chkCCCDContains=0", "txtSourceNumber(0)=3", "txtSourceNumber(1)=4"},
     {"run", "off:txtCCFind", "off:chkCCUsePattern", "off:chkCCDeleteTarget"}},
    {"capitalize names, none ticked",
     6,
     {"chkNameFields(0)=0", "chkNameFields(1)=0", "chkNameFields(2)=0", "chkNameFields(3)=0",
      "chkNameFields(4)=0", "chkNameFields(5)=0", "chkNameFields(6)=0"},
     {"!run", "flag"}},
    {"capitalize places, only temple",
     7,
     {"chkPlaceFields(0)=0", "chkPlaceFields(1)=0", "chkPlaceFields(2)=0", "chkPlaceFields(3)=0",
      "chkPlaceFields(4)=0", "chkPlaceFields(5)=0", "chkPlaceFields(6)=0", "chkPlaceFields(8)=1"},
     {"run", "!flag"}},
    {"capitalize places, none",
     7,
     {"chkPlaceFields(0)=0", "chkPlaceFields(1)=0", "chkPlaceFields(2)=0", "chkPlaceFields(3)=0",
      "chkPlaceFields(4)=0", "chkPlaceFields(5)=0", "chkPlaceFields(6)=0", "chkPlaceFields(8)=0"},
     {"!run"}},
    {"fix names, own characters",
     8,
     {"chkNameEdits(0)=0", "chkNameEdits(1)=0", "chkNameEdits(3)=1"},
     {"run", "on:txtBadCharacters", "flag"}},
    {"find and replace on a name date",
     9,
     {"cmbFindReplaceField=1", "txtFind=1850"},
     {"on:cmdFindOrReplace(0)", "on:cmdFindOrReplace(1)", "on:chkFRConvertDate", "on:chkFRCopytoSortDate"}},
    {"find and replace on a sort date",
     9,
     {"cmbFindReplaceField=2", "txtFind=x"},
     {"on:chkFRConvertDate", "off:chkFRCopytoSortDate"}},
    {"find and replace, field unknown",
     9,
     {"cmbFindReplaceField=3", "txtFind= "},
     {"off:cmdFindOrReplace(0)", "off:chkFRConvertDate", "off:chkFRCopytoSortDate"}},
    {"set living, year 0", 11, {"txtSLFYear=0"}, {"!run"}},
    {"set living, year", 11, {"txtSLFYear= 1900 "}, {"run"}},
    {"person field with a clear value",
     17,
     {"cmbSPFFields=1"},
     {"run", "on:cmdClearPersonField", "on:cmdSetPersonFieldCase(1)"}},
    {"person field that cannot be cleared",
     17,
     {"cmbSPFFields=2"},
     {"run", "off:cmdClearPersonField", "off:cmdSetPersonFieldToLiteral"}},
    {"person field not chosen", 17, {"cmbSPFFields=0"}, {"!run", "off:cmdSetPersonFieldCase(0)"}},
    {"roles by P1/P2, one role",
     24,
     {"cmbARTags=1", "optARCommand(1)=1", "cmbARRole(0)=1", "chkAPROpts(0)=0"},
     {"run"}},
    {"roles by P1/P2, two required",
     24,
     {"cmbARTags=1", "optARCommand(1)=1", "cmbARRole(0)=1", "cmbARRole(1)=0", "chkAPROpts(0)=1"},
     {"!run"}},
    {"roles by gender needs three",
     24,
     {"cmbARTags=1", "optARCommand(0)=1", "cmbARRole(0)=1", "cmbARRole(1)=1", "cmbARRole(2)=0"},
     {"!run"}},
    {"roles by gender, all three",
     24,
     {"cmbARTags=1", "optARCommand(0)=1", "cmbARRole(0)=1", "cmbARRole(1)=1", "cmbARRole(2)=2"},
     {"run"}},
    {"rename language to english", 25, {"cmbRLLanguage=1", "txtRLNewLanguage=  english "}, {"!run"}},
    {"rename language", 25, {"cmbRLLanguage=1", "txtRLNewLanguage=Deutsch"}, {"run"}},
    {"exclude by source, include mode",
     28,
     {"optECBSIncExc(1)=1", "txtECBSSourceNumber=12"},
     {"run", "off:chkECSIfOthers"}},
    {"exclude by source, not a number",
     28,
     {"optECBSIncExc(0)=1", "txtECBSSourceNumber=12.5"},
     {"!run", "on:chkECSIfOthers"}},
    {"delete tags, a name tag",
     29,
     {"cmbDTTags=1", "datacmbDTTags=5"},
     {"run", "off:chkDTTRetain(0)", "off:chkDTTRetain(2)", "on:chkDTTRetain(1)", "hidden:lblDTT(1)", "flag"}},
    {"delete tags, an event tag",
     29,
     {"cmbDTTags=2", "datacmbDTTags=9"},
     {"run", "on:chkDTTRetain(0)", "shown:lblDTT(1)"}},
    {"report, both empty",
     30,
     {"txtReportPerson=", "txtReportSource="},
     {"run", "shown:frmReportOptions", "on:txtReportPerson", "white:txtReportSource",
      "off:txtReportRepository", "flag"}},
    {"report, person 0", 30, {"txtReportPerson=0", "txtReportSource="}, {"!run"}},
    {"report, source only", 30, {"txtReportPerson=", "txtReportSource=7"}, {"run"}},
    {"report, text", 30, {"txtReportPerson=abc", "txtReportSource=7"}, {"!run"}},
    {"change role, same role twice",
     35,
     {"cmbCRTags=1", "cmbCRRoleName(0)=2", "cmbCRRoleName(1)=2"},
     {"!run", "flag"}},
    {"change role", 35, {"cmbCRTags=1", "cmbCRRoleName(0)=1", "cmbCRRoleName(1)=2"}, {"run"}},
    {"verify paths", 36, {"chkVEPFolderReport=0"}, {"run", "off:chkVEPIgnoreAssocFiles"}},
    {"export images, no resize",
     37,
     {"txtFolders(0)=/out", "cmbExpImg(0)=0", "chkExpImg(0)=0", "chkExpImg(1)=0", "txtImgExpRes(0)=0"},
     {"run", "off:chkExpImg(2)", "off:txtImgExpRes(0)", "grey:txtImgExpRes(1)"}},
    {"export images, width 0",
     37,
     {"txtFolders(0)=/out", "chkExpImg(0)=0", "chkExpImg(1)=1", "chkExpImg(2)=1", "txtImgExpRes(0)=0",
      "txtImgExpRes(1)=10"},
     {"!run", "on:txtImgExpRes(1)"}},
    {"export images, height empty",
     37,
     {"txtFolders(0)=/out", "chkExpImg(0)=0", "chkExpImg(1)=1", "chkExpImg(2)=1", "txtImgExpRes(0)=10",
      "txtImgExpRes(1)="},
     {"!run"}},
    {"export images, width 40000",
     37,
     {"txtFolders(0)=/out", "chkExpImg(0)=0", "chkExpImg(1)=1", "chkExpImg(2)=1", "txtImgExpRes(0)=40000",
      "txtImgExpRes(1)=10"},
     {"!run"}},
    {"export images, converting",
     37,
     {"txtFolders(0)=/out", "cmbExpImg(0)=0", "chkExpImg(0)=1", "chkExpImg(1)=1"},
     {"run", "off:chkExpImg(1)", "off:chkExpImg(2)"}},
    {"export images, external only",
     37,
     {"txtFolders(0)=", "cmbExpImg(0)=2", "chkExpImg(0)=1"},
     {"!run", "off:chkExpImg(0)", "on:chkExpImg(1)"}},
    {"place style, no filter",
     38,
     {"cmbCSFilter(0)=0", "cmbCSStyle(0)=1", "cmbCSStyle(1)=2"},
     {"run", "off:cmbCSSubField(0)", "grey:txtCSTarget(0)", "off:chkCSOptions(0)"}},
    {"place style, same styles", 38, {"cmbCSFilter(0)=0", "cmbCSStyle(0)=2", "cmbCSStyle(1)=2"}, {"!run"}},
    {"place style, target text needed",
     38,
     {"cmbCSFilter(0)=1", "txtCSTarget(0)=", "cmbCSStyle(0)=1", "cmbCSStyle(1)=2"},
     {"!run", "on:cmbCSSubField(0)", "on:txtCSTarget(0)", "on:chkCSOptions(0)"}},
    {"name style, empty subfields",
     39,
     {"cmbCSFilter(1)=2", "cmbCSStyle(2)=1", "cmbCSStyle(3)=2"},
     {"run", "on:cmbCSSubField(1)", "off:txtCSTarget(1)"}},
    {"name parts, no rules", 40, {"txtMoveRules(0)="}, {"!run", "flag"}},
    {"citation parts, rules", 48, {"txtMoveRules(2)=If Detail contains \"x\""}, {"run", "!flag"}},
    {"DNA, report only",
     44,
     {"txtSDDProgenitor=12", "cmbSDDFlagFields=0", "txtSDDFlagValue="},
     {"run", "ro:txtSDDFlagValue", "grey:txtSDDFlagValue"}},
    {"DNA, flag without value",
     44,
     {"txtSDDProgenitor=12", "cmbSDDFlagFields=1", "txtSDDFlagValue= "},
     {"!run", "rw:txtSDDFlagValue", "white:txtSDDFlagValue"}},
    {"DNA, progenitor 0", 44, {"txtSDDProgenitor=0", "cmbSDDFlagFields=0"}, {"!run"}},
    {"export data as HTML", 45, {"cmbExportFormat=1"}, {"run", "off:chkExportSetStylesheet"}},
    {"make P1 male has no rule", 3, {}, {"run", "!flag", "hidden:frmReportOptions"}},
};

// A fresh set of frames and rules over the fake window data.
struct Bench {
    // Seeds the data that the table's cases count on, so changing a value here can change the
    // outcome of cases that never mention it.
    Bench() : frames(&parent), rules(frames, data, &panel, nullptr, nullptr)
    {
        // Entries 1 and 2 are both dates but differ in content, which separates the name date case
        // from the sort date case. There is no "item 3", so the case choosing entry 3 gets false
        // from FindReplaceField.
        data.fields.insert(QStringLiteral("item 1"), {true, QStringLiteral("NDate"), QStringLiteral("n")});
        data.fields.insert(QStringLiteral("item 2"), {true, QStringLiteral("SrtDate"), QStringLiteral("g")});
        // The person field cases choose entries 1 and 2, while the values are stored at positions
        // 2 and 3. Position 3 holds an empty value on purpose: the lookup succeeds but yields
        // nothing to write.
        data.clearValues.insert(2, QStringLiteral("?"));
        data.clearValues.insert(3, QString());
        // Tag types 5 and 9 are the item data the two delete tags cases give their selected entry.
        // They lie in different groups, 1 and 4, so that the two cases can expect different
        // options.
        data.groups.insert(5, 1);
        data.groups.insert(9, 4);
    }

    // Puts one control into the state a string describes. The assertions inside end only this
    // method, so after a bad state the calling test goes on with the next one.
    void apply(const QString& state)
    {
        // Splits at the first equals sign, so the value may itself contain more of them, and
        // spaces in it are kept for the cases about blank text.
        const qsizetype equals = state.indexOf(QLatin1Char('='));
        // Rejects both a string without an equals sign, where indexOf gives -1, and one with an
        // empty name, where it gives 0.
        ASSERT_GT(equals, 0) << qPrintable(state);
        QString name = state.left(equals);
        const QString value = state.mid(equals + 1);
        // Handled before the ordinary lookup because the whole name is not a control's:
        // "datacmbDTTags" loses its first four letters and becomes cmbDTTags. The number is stored
        // as an int on the current entry.
        if (name.startsWith(QStringLiteral("data"))) {
            QComboBox* combo = frames.Combo(name.mid(4));
            combo->setItemData(combo->currentIndex(), value.toInt());
            return;
        }
        QWidget* control = frames.Control(name);
        ASSERT_NE(control, nullptr) << qPrintable(name);
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            const int index = value.toInt();
            // Fills the list only as far as needed and leaves existing entries alone. With an
            // empty list and the value 2 it adds "item 0", "item 1" and "item 2". With -1 the
            // condition is false at once, and the call below selects nothing.
            while (combo->count() <= index)
                combo->addItem(QStringLiteral("item %1").arg(combo->count()));
            combo->setCurrentIndex(index);
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->setChecked(value == QLatin1String("1"));
        } else if (auto* option = qobject_cast<QRadioButton*>(control)) {
            // Selecting a radio button clears the others beside it, because they are
            // auto-exclusive by default. A case therefore names just the one that should be on.
            option->setChecked(value == QLatin1String("1"));
        } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
            line->setText(value);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            memo->setPlainText(value);
        } else {
            FAIL() << "no state for " << qPrintable(name);
        }
    }

    // Members are built in the order declared here and destroyed in reverse. The frames take the
    // parent, and the rules take the frames, the data and the panel, so the rules must stay last.
    QWidget parent;
    QWidget panel;
    FakeData data;
    ToolFrames frames;
    OptionRules rules;
};

// Returns an empty text when the expectation holds and a short reason otherwise, leaving the
// caller to report it together with the expectation. The frame number matters only for "run" and
// "!run".
QString check(const ToolFrames& frames, int frame, const QString& expectation)
{
    // Used by the run button and flag filter words. The button's state must differ from negate:
    // "run" needs enabled, "!run" needs disabled.
    const bool negate = expectation.startsWith(QLatin1Char('!'));
    if (expectation == QLatin1String("run") || expectation == QLatin1String("!run"))
        return OptionRules::OwnEnabled(frames.RunButton(frame)) != negate ? QString()
                                                                          : QStringLiteral("run button");
    if (expectation == QLatin1String("flag") || expectation == QLatin1String("!flag")) {
        // Looks at isHidden, not isVisible, because the parent widget is never shown and isVisible
        // would be false for everything on it.
        const bool offered = frames.cmdSetFlagFilter->isEnabled() && !frames.txtFlagFilter->isHidden() &&
                             frames.cmdSetFlagFilter->text() == QLatin1String("Set Flag Filter...");
        // Spelled out in full and not taken as the opposite of offered. A half-changed filter, say
        // disabled but still with its old caption, is neither of the two and fails both "flag" and
        // "!flag".
        const bool refused = !frames.cmdSetFlagFilter->isEnabled() && frames.txtFlagFilter->isHidden() &&
                             frames.cmdSetFlagFilter->text() == QLatin1String("<Filter Unavailable>");
        return (negate ? refused : offered) ? QString() : QStringLiteral("flag filter");
    }
    // "off:chkExpImg(2)" gives the word "off" and the control name chkExpImg(2).
    const qsizetype colon = expectation.indexOf(QLatin1Char(':'));
    const QString what = expectation.left(colon);
    const QWidget* control = frames.Control(expectation.mid(colon + 1));
    if (!control)
        return QStringLiteral("no control");
    // Stays false when the word before the colon is none of those below, so a misspelt expectation
    // fails. The colour words test just for white: "grey" accepts any other base colour. "ro" and
    // "rw" may be used for line edits alone, as the result of the cast is used directly.
    bool ok = false;
    // Each pair of words is handled by one comparison: the state found must equal whether the
    // first word of the pair, here "on", was asked for.
    if (what == QLatin1String("on") || what == QLatin1String("off"))
        ok = OptionRules::OwnEnabled(control) == (what == QLatin1String("on"));
    else if (what == QLatin1String("shown") || what == QLatin1String("hidden"))
        ok = control->isHidden() == (what == QLatin1String("hidden"));
    else if (what == QLatin1String("white") || what == QLatin1String("grey"))
        ok = (control->palette().color(QPalette::Base) == QColor(Qt::white)) ==
             (what == QLatin1String("white"));
    else if (what == QLatin1String("ro") || what == QLatin1String("rw"))
        ok = qobject_cast<const QLineEdit*>(control)->isReadOnly() == (what == QLatin1String("ro"));
    return ok ? QString() : QStringLiteral("failed");
}

// Gives each TEST_F its own Bench and direct use of data, frames, rules and apply. The table test
// is a plain TEST because it needs a new Bench for each row.
class OptionRulesTest : public ::testing::Test, public Bench
{
};

} // namespace

TEST(OptionRuleTable, RulesFollowTheControlsOfEachFrame)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so ticks, texts and added combo entries from one case cannot
        // reach the next.
        Bench bench;
        bench.data.current = c.frame;
        for (const char* state : c.states)
            bench.apply(QString::fromUtf8(state));
        // Called once after the last state, so the outcome depends on the final combination and
        // not on the steps that led to it.
        bench.rules.EnableControls();
        // The "on:" and "off:" words look at a control's own state, so they would not notice a
        // disabled frame around it. That is why the frame is checked separately.
        EXPECT_TRUE(bench.frames.Frame(c.frame)->isEnabled());
        for (const char* expectation : c.expect) {
            const QString problem = check(bench.frames, c.frame, QString::fromUtf8(expectation));
            EXPECT_TRUE(problem.isEmpty()) << expectation << ": " << qPrintable(problem);
        }
    }
}

TEST_F(OptionRulesTest, WithNoProjectEverythingIsOffWhateverTheTool)
{
    data.open = false;
    // Covers no tool at all as well as frames with quite different rules, so no frame's own rule
    // may switch anything back on while the project is closed.
    for (int current : {-1, 0, 30, 8}) {
        data.current = current;
        rules.EnableControls();
        for (int i = 0; i < ToolTree::FrameCount; ++i)
            EXPECT_FALSE(frames.Frame(i)->isEnabled()) << i;
        EXPECT_FALSE(frames.chkLogOnly->isEnabled());
        // A QWidget without a parent starts out hidden, so this holds only if the rules have shown
        // the panel.
        EXPECT_FALSE(panel.isHidden());
    }
    // Goes on with the same objects to show that the disabled state is undone. Frame 3 has no rule
    // of its own, which leaves just the general behaviour to be seen.
    data.open = true;
    data.current = 3;
    rules.EnableControls();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(frames.chkLogOnly->isEnabled());
    // Exactly one frame may be enabled, the current one. The others must stay off even though a
    // project is now open.
    for (int i = 0; i < ToolTree::FrameCount; ++i)
        EXPECT_EQ(frames.Frame(i)->isEnabled(), i == 3) << i;
}

TEST_F(OptionRulesTest, StyleListsAreReadTheFirstTimeAStyleFrameShows)
{
    data.needStyles = true;
    data.current = 3;
    rules.EnableControls();
    // The need is set, but frame 3 does not use styles, so nothing may be loaded yet.
    EXPECT_EQ(data.styleLoads, 0);
    for (int frame : {0, 1, 32, 38, 39}) {
        // Set again for each frame because the load for the previous one cleared it. Without this
        // line the count would stop at 1.
        data.needStyles = true;
        data.current = frame;
        rules.EnableControls();
    }
    // Five frames with the need renewed before each give five loads.
    EXPECT_EQ(data.styleLoads, 5);
    // Once loaded, showing the frame again reads nothing.
    rules.EnableControls();
    // A load asked for with false would have set needStyles again, and this call would then have
    // counted a sixth.
    EXPECT_EQ(data.styleLoads, 5);
}

// In the table's case with entry 2 of cmbExpImg(0), the ticked chkExpImg(0) is disabled. The same
// combination here shows that disabling an option must not untick it or move the combo's
// selection.
TEST_F(OptionRulesTest, RulesNeverChangeAnOptionsValue)
{
    data.current = 37;
    apply(QStringLiteral("chkExpImg(0)=1"));
    apply(QStringLiteral("chkExpImg(1)=1"));
    apply(QStringLiteral("cmbExpImg(0)=2"));
    rules.EnableControls();
    EXPECT_TRUE(frames.Check(QStringLiteral("chkExpImg(0)"))->isChecked());
    EXPECT_TRUE(frames.Check(QStringLiteral("chkExpImg(1)"))->isChecked());
    EXPECT_EQ(frames.Combo(QStringLiteral("cmbExpImg(0)"))->currentIndex(), 2);
}
