/*
 * Walks the citation table, looks up the tag behind each candidate citation and writes Exclude
 * where that tag has the chosen type. RunFromPanel fills Options; Run checks and confirms them,
 * lets kindOfGroup turn the type's group into a TagKind, and uses that to open the one tag table
 * it needs. Two tables are open during the walk: citations move forward in record order while the
 * tag table is positioned by a seek for each candidate. Changes are logged and counted under Log
 * Only but not written.
 */
#include "tools/sources/CExcludeCitationsByTagType.h"

#include "core/ArbouError.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/sources/SourcePanels.h"

#include <QComboBox>
#include <QRadioButton>

namespace
{
constexpr qint32 kProgressInterval = 100;

// The kind of tag a tag type group points to: the citation's SType letter,
// the tag table, its type field and the person field shown in the log.
struct TagKind {
    // The suffix does double duty: as it stands it is the table's alias, and in upper case the
    // table's name, so "g" opens "G" as "g".
    QString letter, suffix, typeField, personField;
};

// Returns false and leaves kind untouched for a group outside the list, such as 0 or 11. Groups 2,
// 3 and 12 share one table, so the group picks the table while the tag type number still has to be
// compared in the walk.
bool kindOfGroup(qint16 group, TagKind& kind)
{
    switch (group) {
    case 1:
        kind = {QStringLiteral("N"), QStringLiteral("n"), QStringLiteral("ALType"), QStringLiteral("NPer")};
        return true;
    case 2:
    case 3:
    case 12:
        kind = {QStringLiteral("F"), QStringLiteral("f"), QStringLiteral("PType"), QStringLiteral("Parent")};
        return true;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 99:
        kind = {QStringLiteral("E"), QStringLiteral("g"), QStringLiteral("EType"), QStringLiteral("Per1")};
        return true;
    default:
        return false;
    }
}
} // namespace

CExcludeCitationsByTagType::CExcludeCitationsByTagType(IMainWindowServices& window) : m_window(window) {}

void CExcludeCitationsByTagType::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, QStringLiteral("[frmMain.RunExcludeCitationsByTagType]"),
                           QStringLiteral("The Exclude Citations by Tag Type panel is missing."));
    QComboBox* tags = read(ExcludeCitationsByTagTypePanel::cmbECTags);
    QRadioButton* exclude = read(ExcludeCitationsByTagTypePanel::optIncExcCitations(0));
    Options options;
    // Index 0 is the prompt entry and -1 means no selection; both become 0, which Run refuses.
    options.TagType = tags->currentIndex() > 0 ? tags->currentData().toInt() : 0;
    options.TagText = tags->currentText();
    options.Exclude = exclude->isChecked();
    CExcludeCitationsByTagType(window).Run(options);
}

bool CExcludeCitationsByTagType::Run(const Options& options)
{
    Citations = CitationsOnTags = Already = Changed = 0;

    const QString verb = options.Exclude ? QStringLiteral("exclude") : QStringLiteral("include");
    const QString title = verb.left(1).toUpper() + verb.mid(1) + QStringLiteral(" Citations by Tag Type");
    ToolRun run(m_window, title);
    // Comes before the confirmation because that question names the chosen tag type.
    if (!run.Require(options.TagType > 0, QStringLiteral("Choose a tag type.")))
        return false;
    if (!run.Confirm(QStringLiteral("Click [OK] to ") + verb + QStringLiteral(" all citations on ") +
                     options.TagText + QStringLiteral(" tags.")))
        return false;
    TagKind kind;
    // Run has opened no table yet, so it can return without closing any.
    if (!kindOfGroup(m_window.ProjectTagTypes().TagGroup(options.TagType), kind)) {
        m_window.ShowError(ArbouError(1, title, QStringLiteral("Invalid Admin group")));
        return false;
    }

    run.AddOption(QStringLiteral("Tag"), options.TagText);
    run.AddOption(QStringLiteral("Exclude/Include"), verb.left(1).toUpper() + verb.mid(1));
    run.SetColumnHeader(QStringLiteral("ID, RecNo"));
    run.AddCount(QStringLiteral("Citations on ") + options.TagText + QStringLiteral(" tags"),
                 CitationsOnTags);
    run.AddCount(QStringLiteral("Citations already ") + verb + QStringLiteral("d"), Already);
    run.AddCount(QStringLiteral("Citations ") + verb + QStringLiteral("d"), Changed);
    run.SetChangeCount(Changed);

    run.Execute([&] {
        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("S"), QStringLiteral("s"));
        DATA4* s = db.GetTable(QStringLiteral("s"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("s.DSID"));
        FIELD4* sType = db.GetField(QStringLiteral("s.SType"));
        FIELD4* refRec = db.GetField(QStringLiteral("s.RefRec"));
        FIELD4* exclude = db.GetField(QStringLiteral("s.Exclude"));
        // With no tag selected the walk follows record order, so writing Exclude cannot move a
        // record ahead of or behind the current position.
        d4tagSelect(s, nullptr);

        db.OpenTable(kind.suffix.toUpper(), kind.suffix);
        DATA4* tag = db.GetTable(kind.suffix);
        FIELD4* tagType = db.GetField(kind.suffix + QStringLiteral(".") + kind.typeField);
        FIELD4* person = db.GetField(kind.suffix + QStringLiteral(".") + kind.personField);
        // The seek in the walk looks up a record number, so this index must stay selected until
        // the walk is over.
        db.SelectTag(kind.suffix + QStringLiteral(".BYRECNO"));

        const qint32 records = db.RecordCount(QStringLiteral("s"));
        // Leaves before StartProgress, so there is no progress to finish for an empty table.
        if (records <= 0)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        const QString newValue = options.Exclude ? QStringLiteral("T") : QStringLiteral("F");
        int rc = d4top(s);
        for (; rc == 0 && !d4eof(s); rc = d4skip(s, 1)) {
            if (!run.IsWalked(s, dsid))
                continue;
            ++Citations;
            run.CountProgress(Citations, kProgressInterval);
            // The letter must be tested before the seek, because RefRec is a number within one
            // kind of tag. An "N" citation with RefRec 120 could otherwise match event 120.
            if (CodeBase::FieldString(sType) != kind.letter)
                continue;
            const qint32 rec = f4long(refRec);
            // The order matters: a nonzero seek result means no exact match, and the tag's fields
            // belong to this citation just when the seek succeeded. A deleted tag counts as
            // absent.
            if (d4seekDouble(tag, rec) != 0 || d4deleted(tag) || f4long(tagType) != options.TagType)
                continue;
            ++CitationsOnTags;
            // When excluding, a flag that is already true counts as Already; when including, a
            // flag that is false does. Such citations are not logged.
            if ((f4true(exclude) != 0) == options.Exclude) {
                ++Already;
                continue;
            }
            // Reads the person from the tag record the seek has just found, so it has to run
            // before the next citation moves that table.
            run.Log().LineOut(m_window.PersonID(f4long(person)) + QStringLiteral(", ") +
                              QString::number(rec));
            ++Changed;
            if (!logOnly)
                CodeBase::AssignField(exclude, newValue);
        }
        // Receives the last skip code, since the loop also stops when a skip fails before the end
        // of the table.
        db.CheckWalkEnd(rc, s);
        run.FinishProgress();
    });
    return true;
}
