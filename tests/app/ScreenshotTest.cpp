/*
 * Renders the program's windows at a normal and a large font size, saves the shots as PNG files
 * and measures the live widgets for cut-off captions and overlapping controls. One call of shotAt
 * is a whole pass: it sets the application font, builds a small project, starts the program, opens
 * the project and walks the panels in a single main window. The shoot helpers borrow that window,
 * so frames shown and choices made earlier carry over to later shots. Geometry is mostly measured
 * right after a shot, once pending layout has been carried out.
 */
#include "tests/app/AppFixture.h"

#include "app/ToolFrames.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"
#include "tools/events/frmImport.h"
#include "tools/events/frmRenameRole.h"
#include "tools/rules/frmRulesEditor.h"
#include "platform/xml/XML_Utilities.h"
#include "tools/reports/CExportData.h"
#include "tools/reports/XML_Params.h"
#include "tools/reports/frmEditParams.h"
#include "tools/sources/frmSetCitDetail.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

namespace
{

// One person with one primary name. Tags and roles the shots choose later, such as Baptism,
// Marriage and Groom, are not listed here, so those choices rest on what the builder and the
// program supply by themselves.
const char* const kProject = R"(prefix: Shot
version: 8.0
[$]
Sex=M | PBirth=1850-03-12
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Hartley
)";

// Saves the shot in the test's folder, and also in ARBOU_SCREENSHOT_DIR when
// that is set (to look at it).
QImage shoot(QWidget& window, const QString& folder, const QString& name)
{
    // Posted layout and resize events are delivered first, so that the picture and the widths the
    // callers check afterwards come from settled geometry.
    QApplication::processEvents();
    // The grab renders the widget itself and is measured in device pixels, not in the window's
    // logical ones; the size check in shotAt allows for that.
    const QImage image = window.grab().toImage();
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name));
    const QString keep = qEnvironmentVariable("ARBOU_SCREENSHOT_DIR");
    // An unset variable reads as an empty string, so no second copy is made. The result of the
    // second save is not checked: only the shot in the test's folder decides whether the test
    // passes.
    if (!keep.isEmpty())
        image.save(keep + QLatin1Char('/') + name);
    return image;
}

// Counts the distinct colours on a grid of every third pixel in both directions, as a cheap sign
// that something was drawn. A row 10 pixels wide is sampled at x = 0, 3, 6 and 9; an image of one
// flat colour gives 1, which the callers' "more than 4" rejects.
int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// Every caption of the shown frame and the Standard Options fits its control.
void expectCaptionsFit(const frmMain& window, int frame)
{
    for (QWidget* box :
         {static_cast<QWidget*>(window.Frames->Frame(frame)), static_cast<QWidget*>(window.Frames->frmLog)}) {
        for (auto* button : box->findChildren<QAbstractButton*>()) {
            // isVisibleTo asks whether the button would show if the box did, so a frame can be
            // measured while another one is on display, and the buttons of closed sub-frames are
            // left out.
            if (!button->isVisibleTo(box))
                continue;
            EXPECT_GE(button->width(), button->sizeHint().width()) << qPrintable(button->objectName());
            // right() is x + width - 1: a button 100 wide at x = 200 ends at 299 and fits a box
            // 300 wide.
            EXPECT_GE(box->width(), button->geometry().right()) << qPrintable(button->objectName());
        }
        for (auto* label : box->findChildren<QLabel*>()) {
            // A label that wraps may be narrower than its hint and use more lines instead, so its
            // width says nothing about cut-off text.
            if (label->isVisibleTo(box) && !label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(label->text());
            }
        }
    }
}

// No two shown controls of the frame cover each other.
void expectNoOverlaps(const QGroupBox& frame)
{
    QList<QWidget*> shown;
    for (QWidget* control : frame.findChildren<QWidget*>()) {
        // Only direct children are compared, because geometry() is relative to the parent:
        // controls inside a sub-frame count from another origin. Names starting with "qt_" belong
        // to helper widgets that Qt makes itself.
        if (control->isVisibleTo(&frame) && !control->objectName().startsWith(QStringLiteral("qt_")) &&
            control->parentWidget() == &frame)
            shown << control;
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 takes each pair once and never compares a control with itself; four
        // controls make six comparisons.
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            // Controls that merely touch pass: one covering x = 0 to 99 and its neighbour starting
            // at 100 share no pixel.
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << qPrintable(frame.title()) << ": " << qPrintable(shown[i]->objectName()) << " / "
                << qPrintable(shown[j]->objectName());
        }
    }
}

} // namespace

// The helpers run inside a shotAt pass, with its font set and its project open. They leave the
// main window on the last frame they showed; their dialogs are locals and are gone before the next
// helper starts.
class ScreenshotTest : public AppFixture
{
  protected:
    // The two dialogs of Import Sentences, filled as a user sees them.
    void shootSentenceDialogs(frmMain& window, const QString& suffix)
    {
        const QString file = path(QStringLiteral("sentences.txt"));
        QFile text(file);
        // Opened without the Text flag, so the "\r\n" line ends reach the file unchanged on every
        // platform.
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("0\tC:\\Projects\\Hartley_.arbo\r\n1\t1\tBirth\t[L=FRENCH][R=Principal][P] est ne.\r\n");
        // Closing flushes the text to disk before the dialog reads the file by its name.
        text.close();
        // The null argument is the error callback, which therefore cannot be called: the file
        // written above has to load without an error.
        frmImport import(&window, {QStringLiteral("ENGLISH"), QStringLiteral("FRENCH")}, nullptr);
        import.SetFile(file);
        import.show();
        shoot(import, path(QString()), QStringLiteral("arbou-import") + suffix + ".png");
        expectFits(import);
        import.hide();
        frmRenameRole role(&window);
        role.SetRoles(QStringLiteral("Birth"), {QStringLiteral("Midwife"), QStringLiteral("Principal")});
        role.show();
        shoot(role, path(QString()), QStringLiteral("arbou-addrole") + suffix + ".png");
        expectFits(role);
        role.hide();
    }
    // Unlike expectCaptionsFit this does not leave out hidden controls, so a button or unwrapped
    // label that is not on show must fit as well. Call it after shoot, when the dialog has been
    // laid out.
    static void expectFits(QWidget& dialog)
    {
        for (auto* button : dialog.findChildren<QAbstractButton*>())
            EXPECT_GE(button->width(), button->sizeHint().width()) << qPrintable(button->objectName());
        for (auto* label : dialog.findChildren<QLabel*>()) {
            if (!label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(label->text());
            }
        }
    }
    // The role tools' frames with Marriage chosen, Assign Principal Roles by
    // gender with its three role lists.
    void shootRoleFrames(frmMain& window, const QString& suffix)
    {
        // A text missing from the list gives index -1, which clears the choice; the comparison
        // then fails and names the combo box, so later steps do not go wrong unexplained.
        const auto choose = [&](const char* name, const char* text) {
            QComboBox* box = window.Frames->Combo(QString::fromLatin1(name));
            box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
            EXPECT_EQ(box->currentText(), QString::fromLatin1(text)) << name;
        };
        window.ShowToolFrame(23);
        choose("cmbRRTags", "Baptism");
        choose("cmbRoles", "Witness");
        qobject_cast<QLineEdit*>(window.Frames->Control(QStringLiteral("txtNewRoleName")))->setText("Sponsor");
        window.ShowToolFrame(24);
        choose("cmbARTags", "Marriage");
        // click() acts as a user's press and emits clicked, which setChecked would not do.
        qobject_cast<QAbstractButton*>(window.Frames->Control(QStringLiteral("optARCommand(0)")))->click();
        choose("cmbARRole(0)", "Groom");
        choose("cmbARRole(1)", "Bride");
        choose("cmbARRole(2)", "Witness");
        // The enabled run button shows that the panel took the tag, the option and all three roles
        // as a complete choice.
        EXPECT_TRUE(window.Frames->RunButton(24)->isEnabled());
        window.ShowToolFrame(35);
        choose("cmbCRTags", "Marriage");
        choose("cmbCRRoleName(0)", "Witness");
        choose("cmbCRRoleName(1)", "Bride");
        EXPECT_TRUE(window.Frames->RunButton(35)->isEnabled());
        // The frames are filled first and shown again here for their shots. Frame 27 joins them
        // with nothing chosen in it by this helper.
        for (int frame : {23, 24, 27, 35}) {
            window.ShowToolFrame(frame);
            shoot(window, path(QString()), QStringLiteral("arbou-roles%1").arg(frame) + suffix + ".png");
            expectCaptionsFit(window, frame);
            expectNoOverlaps(*window.Frames->Frame(frame));
        }
    }
    // The rules editor over the main window with a rule set, the replace
    // action selected so that its "with" row shows.
    void shootRulesEditor(frmMain& window, const QString& suffix)
    {
        // In the rule text the no-break space divides field, operator and value. Ordinary spaces
        // stay inside a part, as in "Name Style", "starts with" and "Last First".
        const QString nb(QChar(0x00A0));
        frmRulesEditor editor(&window);
        // Init comes before the rule text, so the editor already has the style "Last First" when
        // the second condition names it.
        editor.Init(CRulesEngine::Names, {{"<Choose Name Style>", 0}, {"Last First", 7}});
        editor.LoadRulesText("If Surname" + nb + "starts with" + nb + "\"Mac\"\r\nAnd If Name Style" + nb +
                             "equal to" + nb + "Last First\r\nChange Surname" + nb + "replace" + nb +
                             "\"Mac\"" + nb + "with" + nb + "\"Mc\"\r\n");
        editor.lstTerms[1]->setCurrentRow(0);
        editor.show();
        const QImage shot =
            shoot(editor, path(QString()), QStringLiteral("arbou-ruleseditor") + suffix + ".png");
        EXPECT_GT(colourCount(shot), 4);
        // isVisible() is true only when the editor itself is on show, so this check has to follow
        // show().
        EXPECT_TRUE(editor.txtValue[2]->isVisible());
        for (auto* button : editor.findChildren<QAbstractButton*>())
            EXPECT_GE(button->width(), button->sizeHint().width()) << qPrintable(button->objectName());
        // Labels are held to their hint here even if they wrap, which is stricter than in the
        // other helpers.
        for (auto* label : editor.findChildren<QLabel*>())
            EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(label->text());
        for (auto* frame : editor.findChildren<QGroupBox*>())
            expectNoOverlaps(*frame);
    }

    // Export Data with the styles' stylesheet, and its parameter dialog as
    // the shipped stylesheet fills it.
    void shootExportData(frmMain& window, const QString& suffix)
    {
        window.ShowToolFrame(45);
        auto* data = window.Frames->Combo(QStringLiteral("cmbExportData"));
        data->setCurrentIndex(data->findText(QStringLiteral("Styles")));
        // Choosing Styles must also leave Standard as the current stylesheet; the file name built
        // below joins the same two words.
        EXPECT_EQ(window.Frames->Combo(QStringLiteral("cmbExportStylesheet"))->currentText(),
                  QStringLiteral("Standard"));
        shoot(window, path(QString()), QStringLiteral("arbou-frame45") + suffix + ".png");
        expectCaptionsFit(window, 45);
        expectNoOverlaps(*window.Frames->Frame(45));
        const QString base = CExportData::XmlFolder() + QStringLiteral("/Styles-Standard");
        // The stylesheet and its parameter file share one base name, Styles-Standard, and differ
        // only in the extension. Both are read from the program's own XML folder, so the dialog
        // shows real parameters.
        auto stylesheet = XML_Utilities::XML_LoadXML(base + QStringLiteral(".xsl"));
        auto parameters = XML_Utilities::XML_LoadXML(base + QStringLiteral(".xml"));
        frmEditParams dialog(&window);
        dialog.setParams(XML_Params::LoadParameters(*stylesheet, *parameters));
        dialog.show();
        shoot(dialog, path(QString()), QStringLiteral("arbou-editparams") + suffix + ".png");
        expectFits(dialog);
        // The rows have no count to ask for: the first row without a label ends the loop. A row's
        // value is in a combo box if it has one, otherwise in a text box.
        for (int r = 0; dialog.lblParam(r); ++r) {
            QWidget* value = dialog.cmbValue(r) ? static_cast<QWidget*>(dialog.cmbValue(r)) : dialog.txtValue(r);
            EXPECT_LE(value->geometry().right(), dialog.cmdOK->geometry().left()) << r;
        }
        dialog.hide();
    }

    // Set Citation Values with a citation's values on both sides, its new
    // source number taken as one that names a source.
    void shootCitationDialog(frmMain& window, const QString& suffix)
    {
        frmSetCitDetail dialog(&window);
        // One string for each box, in box order; kBoxes must not exceed the nine given here, as
        // the loop indexes this array.
        const char* old[] = {"Vol. 2, p. 14", "Seen at the courthouse", "R-17", "2", "", "3", "3", "", "101"};
        for (int i = 0; i < ISetCitDetail::kBoxes; ++i) {
            dialog.setOldPartValue(i, QString::fromLatin1(old[i]));
            dialog.setNewPartValue(i, QString::fromLatin1(old[i]));
        }
        // Both sides start out equal, then boxes 0 and 3 differ on the new side, the latter going
        // from "2" to "3".
        dialog.setNewPartValue(0, QStringLiteral("Vol. 2, p. 14, entry 3"));
        dialog.setNewPartValue(3, QStringLiteral("3"));
        // The source names and the Save button are set directly, and after the values, so that
        // nothing done by setting a value can replace them in the shot.
        dialog.lblSource[0]->setText(QStringLiteral("Muskingum Co. Deaths"));
        dialog.lblSource[1]->setText(QStringLiteral("Muskingum Co. Deaths"));
        dialog.cmdSave->setEnabled(true);
        dialog.setContext(QStringLiteral("Event: Death 03 Mar 1871, Hartley, John (#1)"));
        dialog.show();
        const QImage shot =
            shoot(dialog, path(QString()), QStringLiteral("arbou-setcitdetail") + suffix + ".png");
        EXPECT_GT(colourCount(shot), 4);
        expectFits(dialog);
        dialog.hide();
    }

    // One full pass at a font size. The suffix goes into every file name, so that the shots of
    // both sizes can lie side by side in ARBOU_SCREENSHOT_DIR.
    void shotAt(double pointSize, const QString& suffix)
    {
        QFont font = QApplication::font();
        const QFont saved = font;
        font.setPointSizeF(pointSize);
        // The font is set before the program starts, so the windows are created and laid out with
        // it. The block below destroys the main window before the old font returns.
        QApplication::setFont(font);
        {
            const QString project = path(QStringLiteral("project"));
            const ProjectDescription description = ProjectDescription::parse(QString::fromUtf8(kProject));
            ProjectBuilder::build(description, project);

            // The command line holds only the program's name, so the first shot shows the window
            // before a project is opened.
            std::unique_ptr<frmMain> window = Module1::StartUp({QStringLiteral("arbou")});
            ASSERT_TRUE(window);
            const QImage empty =
                shoot(*window, path(QString()), QStringLiteral("arbou-start") + suffix + ".png");
            EXPECT_GT(colourCount(empty), 4);

            ASSERT_TRUE(window->LoadProject(ProjectBuilder::projectFile(description, project)));
            EXPECT_TRUE(window->picNoDatabase->isHidden());
            window->tv->expandAll();
            // The tree's click handler is called with the node found by its key, which needs no
            // mouse position.
            window->tv_NodeClick(window->Node(QStringLiteral("addmarriednames")));
            const QImage tool =
                shoot(*window, path(QString()), QStringLiteral("arbou-tool") + suffix + ".png");
            // The shot is larger than the window on a scaled display: 800 x 600 at a ratio of 2
            // gives 1600 x 1200.
            EXPECT_EQ(tool.size(), window->size() * window->devicePixelRatio());
            // A tool's panel must add colours to the empty start window; an equal count would
            // suggest that no panel appeared.
            EXPECT_GT(colourCount(tool), colourCount(empty));
            for (int frame : {0, 24, 30, 37, 45})
                expectCaptionsFit(*window, frame);
            window->tv_NodeClick(window->Node(QStringLiteral("personandsource")));
            shoot(*window, path(QString()), QStringLiteral("arbou-report") + suffix + ".png");
            expectCaptionsFit(*window, 30);
            EXPECT_TRUE(window->Frames->frmReportOptions->isVisible());
            window->tv_NodeClick(window->Node(QStringLiteral("addmarriages")));
            shoot(*window, path(QString()), QStringLiteral("arbou-marriages") + suffix + ".png");
            expectCaptionsFit(*window, 26);
            // The fuller frames, those without a tree node shown directly.
            for (int frame : {1, 2, 3, 5, 9, 10, 11, 13, 17, 18, 19, 21, 22, 23, 24, 25, 28, 29, 32, 33, 34, 36, 37,
                              40, 41, 42, 43, 44, 47, 48}) {
                // Show, shoot, then measure. Frame 9 at the large size is saved as
                // arbou-frame9-large.png.
                window->ShowToolFrame(frame);
                shoot(*window, path(QString()), QStringLiteral("arbou-frame%1").arg(frame) + suffix + ".png");
                expectCaptionsFit(*window, frame);
                expectNoOverlaps(*window->Frames->Frame(frame));
            }
            // The source page and the database listing.
            for (int frame : {4, 16}) {
                window->ShowToolFrame(frame);
                shoot(*window, path(QString()), QStringLiteral("arbou-frame%1").arg(frame) + suffix + ".png");
                expectCaptionsFit(*window, frame);
                expectNoOverlaps(*window->Frames->Frame(frame));
            }
            shootSentenceDialogs(*window, suffix);
            // The name tools' frames, frame 0 with its surname sub-frame open.
            window->ShowToolFrame(0);
            // The index in parentheses is part of the control's name. The sub-frame is opened
            // before the loop, so its controls are measured along with frame 0.
            qobject_cast<QAbstractButton*>(window->Frames->Control(QStringLiteral("chkSurToSuf(0)")))->click();
            for (int frame : {0, 8, 15, 6, 7, 38, 39, 46}) {
                window->ShowToolFrame(frame);
                shoot(*window, path(QString()), QStringLiteral("arbou-frame%1").arg(frame) + suffix + ".png");
                expectCaptionsFit(*window, frame);
                expectNoOverlaps(*window->Frames->Frame(frame));
            }
            // The part-editing frames, the first with rules in its box.
            const QString nb(QChar(0x00A0));
            auto* rules =
                qobject_cast<QPlainTextEdit*>(window->Frames->Control(QStringLiteral("txtMoveRules(0)")));
            rules->setPlainText("If Surname" + nb + "starts with" + nb + "\"Mac\"\nChange Surname" + nb +
                                "replace" + nb + "\"Mac\"" + nb + "with" + nb + "\"Mc\"\n");
            // These frames were already shot above; the new shots have the same names and replace
            // the earlier ones.
            for (int frame : {40, 47, 48}) {
                window->ShowToolFrame(frame);
                shoot(*window, path(QString()), QStringLiteral("arbou-frame%1").arg(frame) + suffix + ".png");
                expectCaptionsFit(*window, frame);
                expectNoOverlaps(*window->Frames->Frame(frame));
            }
            // Find and Replace with a date field (and its event tag list),
            // then with a name field's tag list.
            window->ShowToolFrame(9);
            auto* fields = window->Frames->Combo(QStringLiteral("cmbFindReplaceField"));
            for (const char* field : {"Event Date (All)", "Name Memo"}) {
                fields->setCurrentIndex(fields->findText(QString::fromLatin1(field)));
                // The first word of the field names the file: "Event Date (All)" gives "event" and
                // "Name Memo" gives "name".
                const QString name = QString::fromLatin1(field).split(' ').first().toLower();
                shoot(*window, path(QString()), QStringLiteral("arbou-findreplace-") + name + suffix + ".png");
                expectCaptionsFit(*window, 9);
                expectNoOverlaps(*window->Frames->Frame(9));
            }
            // The sort-date frames: the tag list with its buttons, and the
            // run button alone.
            for (const char* node : {"sortdates", "fixsortdates"}) {
                window->tv_NodeClick(window->Node(QLatin1String(node)));
                shoot(*window, path(QString()),
                      QStringLiteral("arbou-") + QLatin1String(node) + suffix + ".png");
            }
            // These two are measured without saving a shot.
            for (int frame : {12, 31}) {
                window->ShowToolFrame(frame);
                expectCaptionsFit(*window, frame);
                expectNoOverlaps(*window->Frames->Frame(frame));
            }
            shootRulesEditor(*window, suffix);
            // Frames 23 and 24 are saved here under "arbou-roles", so their earlier "arbou-frame"
            // shots are kept.
            shootRoleFrames(*window, suffix);
            shootExportData(*window, suffix);
            shootCitationDialog(*window, suffix);
        }
        // The font belongs to the whole process, so a later test would otherwise start with this
        // one.
        QApplication::setFont(saved);
    }
};

TEST_F(ScreenshotTest, NormalFont)
{
    shotAt(9, QString());
}

// Repeats the pass with captions well over half as large again, which exposes controls whose size
// does not follow the font.
TEST_F(ScreenshotTest, LargeFont)
{
    shotAt(16, QStringLiteral("-large"));
}
