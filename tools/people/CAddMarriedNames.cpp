/*
 * Walks the marriage events of a project and gives the wife a further name made of her own name
 * parts and her husband's surname. RunFromPanel turns the panel's controls into Options; Run
 * checks and confirms them, registers options and counts for the log, and does the walk inside
 * Execute. One name loader is attached to both spouses' name lists and is also the buffer for the
 * new name, so the lists are loaded and examined before the buffer is filled. A log-only run takes
 * the same path but neither adds names nor deletes the name index.
 */
#include "tools/people/CAddMarriedNames.h"

#include "loaders/CArboNameLoader.h"
#include "loaders/CArboNames.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"
#include "tools/people/StorableText.h"
#include "values/CArboDate.h"
#include "values/CArboStyleFormatter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace
{
// Progress moves every this many marriages.
constexpr qint32 kProgressInterval = 50;
// Tag group of the marriage events.
constexpr int kMarriageGroup = 6;
// Relation type "exact match" and error action "blank record".
constexpr qint32 kExactMatch = 108;
constexpr qint32 kBlankRecord = 105;

// These numbers are handed to PartValue and setPartValue, so they must agree with the part
// numbering of the name lists.
enum NamePart { kGiven = 2, kPreSurname = 3, kSurname = 4, kSortSurname = 7 };
// Compared with the data of the chosen subfield entry, not used to read a part.
constexpr qint32 kSuffixPart = 5;

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString quoted(const QString& text)
{
    return QStringLiteral("\"") + text + QStringLiteral("\"");
}
} // namespace

CAddMarriedNames::CAddMarriedNames(IMainWindowServices& window) : m_window(window) {}

void CAddMarriedNames::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunAddMarriedNames");
    const PanelReader read = PanelReader::ForProcedure(window, procedure);
    auto combo = [&](const ControlName<QComboBox>& name) { return read(name); };
    auto text = [&](const ControlName<QLineEdit>& name) { return read(name)->text(); };
    auto checked = [&](const ControlName<QCheckBox>& name) { return read(name)->isChecked(); };
    Options options;
    QComboBox* tags = combo(AddMarriedNamesPanel::cmbAMNNameTags);
    options.TagType = tags->currentData().toInt();
    options.TagText = tags->currentText();
    QComboBox* styleOption = combo(AddMarriedNamesPanel::cmbAMNStyleOption);
    options.StyleOption = styleOption->currentIndex();
    options.StyleOptionText = styleOption->currentText();
    QComboBox* style = combo(AddMarriedNamesPanel::cmbAMNStyle);
    // The first entry counts as no style and gives 0, which Run refuses when the style is to be
    // the chosen one.
    options.StyleID = style->currentIndex() > 0 ? style->currentData().toInt() : 0;
    options.StyleText = style->currentText();
    options.Prefix = text(AddMarriedNamesPanel::txtMarriedTitle(0));
    QComboBox* given = combo(AddMarriedNamesPanel::cmbAMNGivenNameOpts);
    // The first choice in the list, index 0, is the one that turns inference on.
    options.InferGiven = given->currentIndex() == 0;
    options.GivenNameText = given->currentText();
    options.CopyDate = checked(AddMarriedNamesPanel::chkAMNCopyDate);
    options.CopySurname = checked(AddMarriedNamesPanel::chkSurToSuf(0));
    QComboBox* subField = combo(AddMarriedNamesPanel::cmbAMNSubField);
    // Read even when nothing is copied, because Run puts this text into the caption of a logged
    // option.
    options.SubFieldText = subField->currentText();
    if (options.CopySurname) {
        options.SubField = subField->currentData().toInt();
        options.Leader = text(AddMarriedNamesPanel::txtLeader(0));
        options.Trailer = text(AddMarriedNamesPanel::txtTrailer(0));
        options.ValueIfBlank = text(AddMarriedNamesPanel::txtSuffixIfBlank(0));
    } else {
        options.SubField = 0;
    }
    // The object lives for this statement only, and its counts go with it.
    CAddMarriedNames(window).Run(options);
}

void CAddMarriedNames::SubFieldChanged(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("cmbAMNSubField_Click");
    QComboBox* subField =
        PanelControl::Find<QComboBox>(window, AddMarriedNamesPanel::cmbAMNSubField, procedure);
    PanelControl::Find<QLabel>(window, AddMarriedNamesPanel::lblAMN(4), procedure)
        ->setText(subField->currentText() +
                  QStringLiteral(" to assign if the woman has no &primary surname:"));
}

bool CAddMarriedNames::Run(const Options& options)
{
    // Reset before the first check, so a refused or cancelled run leaves zeros and not the counts
    // of an earlier one.
    Events = Marriages = MarriagesFiltered = NamesAdded = 0;

    ToolRun run(m_window, QStringLiteral("Add Married Names"));
    if (!run.Require(options.TagType > 0, QStringLiteral("Choose a name tag to add.")))
        return false;
    // Options 1 and 2 take the style from a spouse's name, so a StyleID of 0 is refused only with
    // option 0.
    if (!run.Require(options.StyleOption > 0 || options.StyleID > 0,
                     QStringLiteral("Choose a style for the new name.")))
        return false;
    if (!run.Confirm(QStringLiteral("Click [OK] to add ") + options.TagText +
                     QStringLiteral(" events for married women who don't already have them.")))
        return false;

    // Only the prefix is trimmed. Blanks in leader and trailer are part of the result, as in a
    // leader of " (", and the quotes in the log make them visible.
    const QString prefix = options.Prefix.trimmed();
    CArboFlagFilter& filter = m_window.PersonFlagFilter();
    // An empty flag field means that no filter is set; the flag is then neither loaded nor tested.
    const bool filtered = !filter.FlagField().isEmpty();

    run.AddOption(QStringLiteral("Name tag to add"), options.TagText);
    run.AddOption(QStringLiteral("Name style option"), options.StyleOptionText);
    if (options.StyleOption == 0)
        run.AddOption(QStringLiteral("Style for new name"), options.StyleText);
    run.AddOption(QStringLiteral("Prefix"), quoted(prefix));
    run.AddOption(QStringLiteral("Given Name"), options.GivenNameText);
    run.AddOption(QStringLiteral("Copy marriage date"), trueFalse(options.CopyDate));
    run.AddOption(QStringLiteral("Copy primary surname to ") + options.SubFieldText,
                  trueFalse(options.CopySurname));
    if (options.CopySurname) {
        run.AddOption(QStringLiteral("Leader"), quoted(options.Leader));
        run.AddOption(QStringLiteral("Trailer"), quoted(options.Trailer));
        run.AddOption(QStringLiteral("Value if surname blank"), quoted(options.ValueIfBlank));
    }
    run.AddOption(QStringLiteral("Flag Filter"),
                  filter.GetDescription(m_window.FlagNames(), m_window.FlagLabels()));
    run.SetColumnHeader(QStringLiteral("ID, New Name"));
    run.AddCount(QStringLiteral("Events"), Events);
    run.AddCount(QStringLiteral("Marriages"), Marriages);
    run.AddCountIfAny(QStringLiteral("Marriages filtered"), MarriagesFiltered);
    run.AddCount(QStringLiteral("Names Added"), NamesAdded);
    run.SetChangeCount(NamesAdded);

    const bool logOnly = run.LogOnly();
    // The body runs after options, counts and column header have been registered. A return inside
    // it leaves only this lambda, not Run.
    run.Execute([&] {
        CArboDB& db = run.Project();
        const QString ds = QString::number(run.DataSetID());
        db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
        // Field pointers are fetched once and follow the current record of their table, so their
        // values have to be read again after each step of the relation.
        FIELD4* per1 = db.GetField(QStringLiteral("g.Per1"));
        FIELD4* per2 = db.GetField(QStringLiteral("g.Per2"));
        FIELD4* eventDate = db.GetField(QStringLiteral("g.EDate"));
        FIELD4* sortDate = db.GetField(QStringLiteral("g.SrtDate"));
        db.SelectTag(QStringLiteral("g.BYPER2"));
        // Each event looks up its tag type, so that the query can test the type's group. An event
        // without a matching type gets a blank record, whose group is not 6, and so falls out of
        // the query.
        db.OpenRelatedTable(QStringLiteral("T"), QStringLiteral("T"), QStringLiteral("EvtByNum=g.EType"),
                            kExactMatch, kBlankRecord);
        const QString perNo = db.PersonTablePerNoIndex;
        // The person table is opened under two aliases, p1 and p2, so that both principals of an
        // event are positioned at the same time.
        db.OpenRelatedTable(QStringLiteral("$"), QStringLiteral("p1"), perNo + QStringLiteral("=g.Per1"),
                            kExactMatch, kBlankRecord);
        FIELD4* sex1 = db.GetField(QStringLiteral("p1.Sex"));
        db.OpenRelatedTable(QStringLiteral("$"), QStringLiteral("p2"), perNo + QStringLiteral("=g.Per2"),
                            kExactMatch, kBlankRecord);
        FIELD4* sex2 = db.GetField(QStringLiteral("p2.Sex"));
        DATA4* persons1 = db.GetTable(QStringLiteral("p1"));
        DATA4* persons2 = db.GetTable(QStringLiteral("p2"));
        RELATE4* top = db.MakeRelations();
        // Joined without blanks: the expression reader takes "6.AND." as the
        // number 6 followed by the operator. Projects of the older structure
        // keep one data set and have no DSID fields to test.
        QString query = QStringLiteral("t->ADMIN = ") + QString::number(kMarriageGroup) +
                        QStringLiteral(".AND. g->Per1 <> 0") + QStringLiteral(".AND. g->Per2 <> 0");
        // With data set 1 and all three fields present, this appends ".AND. g->DSID = 1.AND.
        // p1->DSID = 1.AND. p2->DSID = 1". An alias without the field adds no condition.
        for (const char* alias : {"g", "p1", "p2"})
            if (db.GetFieldIfExists(QString::fromLatin1(alias) + QStringLiteral(".DSID")))
                query +=
                    QStringLiteral(".AND. ") + QString::fromLatin1(alias) + QStringLiteral("->DSID = ") + ds;
        // This covers the deletion mark of the event; deleted person records are dealt with in the
        // loop.
        query += QStringLiteral(".AND. .NOT. Deleted()");
        db.CheckError(relate4querySet(top, query.toLatin1().constData()),
                      QStringLiteral("setting the marriage query"));

        std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
        formatter->LoadStyles(db);
        CArboNameLoader names(formatter);
        names.OpenTable(db, true);
        CArboNames husbandNames;
        CArboNames wifeNames;
        for (CArboNames* list : {&husbandNames, &wifeNames}) {
            list->setDatabase(&db);
            list->setNameLoader(&names);
        }
        CArboPersonLoader person;
        // Names the field whose value the loop tests as person.CustomFlag, and is set before the
        // table is opened.
        if (filtered)
            person.setCustomFlagField(filter.FlagField());
        person.OpenTable(db);
        // Loads a husband only when the relation found his record deleted.
        CArboPersonLoader husbandPerson;
        husbandPerson.OpenTable(db);
        const CArboDate dates;

        // The event table's count bounds the marriages walked: the bar's
        // maximum, and its value (the marriages so far) stays below it.
        Events = db.RecordCount(QStringLiteral("g"));
        // Ends the walk before the progress bar starts; Run still goes on to its last steps and
        // returns true.
        if (Events <= 0)
            return;
        run.StartProgress(Events);
        // A return code of 0 means that a record is in place. Any other code ends the loop and is
        // kept, so that CheckWalkEnd can tell the normal end from a failure.
        int rc = relate4top(top);
        for (; rc == 0; rc = relate4skip(top, 1)) {
            // Counted before any test, so marriages that are filtered or passed over below are
            // included.
            ++Marriages;
            run.CountProgress(Marriages, kProgressInterval);
            const QString s1 = CodeBase::FieldString(sex1);
            const QString s2 = CodeBase::FieldString(sex2);
            const qint32 p1 = f4long(per1);
            const qint32 p2 = f4long(per2);
            // Roles go by recorded sex, not by principal: "M" and "F" make Per2 the wife. With "F"
            // and "F" Per1 is the wife and there is no husband, with "M" and "M" there is no wife,
            // and both marriages are passed over.
            qint32 wife = s1 == QLatin1String("F") ? p1 : s2 == QLatin1String("F") ? p2 : 0;
            const qint32 husband = s1 == QLatin1String("M") ? p1 : s2 == QLatin1String("M") ? p2 : 0;
            // The relation reaches person records marked deleted too: a
            // principal who does not load is no longer in the project, and
            // the marriage is passed over whatever the filter would say.
            if (wife != 0 && !person.LoadPerson(wife)) {
                wife = 0;
            } else if (wife != 0 && filtered && !filter.TestValue(person.CustomFlag)) {
                ++MarriagesFiltered;
                wife = 0;
            }
            // Comes after the filter, so a marriage whose wife fails the filter is counted as
            // filtered even when no husband was found.
            if (wife == 0 || husband == 0)
                continue;
            // A deletion mark on the related record does not settle the matter: the marriage is
            // kept if the husband can still be loaded by his number. The load is skipped for an
            // unmarked record.
            if (d4deleted(husband == p1 ? persons1 : persons2) && !husbandPerson.LoadPerson(husband))
                continue;

            // After this test both lists hold at least one name, which makes index 0 valid in the
            // code below.
            if (husbandNames.LoadNames(husband) == 0 || wifeNames.LoadNames(wife) == 0)
                continue;
            if (wifeNames.PartValue(0, kGiven).isEmpty())
                continue;
            const QString hisSurname = husbandNames.PartValue(0, kSurname);
            // A surname that is blank or starts with a dash is not passed on. Trimming serves the
            // test only; the surname is copied as stored.
            if (hisSurname.trimmed().isEmpty() || hisSurname.trimmed().startsWith(QLatin1Char('-')))
                continue;
            QString hisPreSurname = husbandNames.PartValue(0, kPreSurname).trimmed();
            if (hisPreSurname.startsWith(QLatin1Char('-')))
                hisPreSurname.clear();
            // Written back before FullSurname is built, so the comparison uses the same
            // pre-surname that the new name will get.
            husbandNames.setPartValue(0, kPreSurname, hisPreSurname);
            const QString hisFullSurname = husbandNames.FullSurname(0);
            bool hasIt = false;
            // All her names are compared, not just the first, and case matters. Her list is loaded
            // anew for each marriage, so a name added for an earlier event is seen too.
            for (qint32 i = 0; i < wifeNames.Count() && !hasIt; ++i)
                hasIt = wifeNames.FullSurname(i) == hisFullSurname;
            if (hasIt)
                continue;

            // Her primary name's parts; without a primary name, those of the
            // name the list puts first.
            if (!names.LoadPrimaryName(wife))
                for (qint32 part = 0; part < CArboNameLoader::kPartCount; ++part)
                    names.setPartValue(part, wifeNames.PartValue(0, part));
            // Must stay between loading her parts and setting the new fields: later it would reset
            // values assigned below. The given name is not assigned again, so it has to come from
            // the parts loaded above.
            names.ClearName(true);
            if (options.CopySurname) {
                const QString hers = wifeNames.FullSurname(0).trimmed();
                // With surname "Smith", leader "(" and trailer ")" the value is "(Smith)". The
                // replacement for a missing surname is used as typed, without leader and trailer.
                const QString value =
                    hers.isEmpty() ? options.ValueIfBlank : options.Leader + hers + options.Trailer;
                if (options.SubField == kSuffixPart)
                    names.setSuffix(value);
                else
                    names.setOtherName(value);
            }
            // At this point person still holds the wife, because husbands are loaded through a
            // loader of their own. Sharing one loader would copy his fields into her name.
            names.CopyPersonFields(person);
            names.setSurname(hisSurname);
            names.setSortSurname(husbandNames.PartValue(0, kSortSurname));
            names.setPreSurname(hisPreSurname);
            if (options.CopyDate) {
                names.NDate = CodeBase::FieldString(eventDate).trimmed();
                // The sort date is the one following the marriage's, which places the name after
                // the event instead of level with it.
                names.SrtDate = dates.FollowingDate(CodeBase::FieldString(sortDate).trimmed());
            }
            // Option 1 takes the style of the first name in her list, option 2 that of the first
            // in his, and any other value the style chosen on the panel.
            names.StyleID = options.StyleOption == 1   ? wifeNames.StyleID(0)
                            : options.StyleOption == 2 ? husbandNames.StyleID(0)
                                                       : options.StyleID;
            names.NPer = wife;
            names.ALType = options.TagType;
            names.setTitle(prefix);
            names.InfG = options.InferGiven;
            names.InfS = false;
            // Formatted after the parts and the style are set, so the log shows the finished name.
            const QString line = m_window.PersonID(wife) + QStringLiteral(", ") + names.FormatName(0);
            // Typed texts (prefix, leader, trailer) may hold what the
            // project cannot store: that name is logged as skipped.
            if (const QString refused = StorableText::FirstUnstorable(names.Parts()); !refused.isEmpty()) {
                run.Log().Warning(
                    line + QStringLiteral(": ") + refused +
                    QStringLiteral(" is not in the project's code page; the name is not added."));
                // Passed over before the log-only test, so a log-only run reports the same
                // refusals and does not count them either.
                continue;
            }
            // The one step of the loop that writes a name; logging and counting below happen in
            // both modes, so a log-only run shows what would be added.
            if (!logOnly)
                names.AddName();
            run.Log().LineOut(line);
            ++NamesAdded;
        }
        db.CheckWalkEnd(rc, db.GetTable(QStringLiteral("g")));
        run.FinishProgress();
    });
    // Done after the walk in a real run, even when no name was added.
    if (!logOnly)
        m_window.DeleteNameIndex();
    return true;
}
