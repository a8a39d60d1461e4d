/*
 * Walks the citation table and gives a surety to those citations of one source that are the only
 * citation of their event, relationship or name. Run looks the source up first, then sets up the
 * log options and counts, and does the work inside ToolRun's Execute. For each citation that
 * passes the filters it loads the cited record, builds a five-position array from what that record
 * holds and turns it into a code with codeOf. An all-blank code means there is nothing to do;
 * otherwise the change is counted and logged and, unless the run is log-only, written to the
 * citation and then to the cited record.
 */
#include "tools/sources/CSetOneCitationSurety.h"

#include "core/ArbouError.h"
#include "loaders/CArboCitationLoader.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboParentChildLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/sources/CCitationsOfSource.h"
#include "tools/sources/SourcePanels.h"
#include "values/CArboDate.h"
#include "values/CArboStyleFormatter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>

#include <array>
#include <memory>

namespace
{
// Progress moves every this many citations to the source.
constexpr qint32 kProgressInterval = 10;
constexpr int kPositions = 5;
// Must have exactly kPositions dots, because it is compared with the result of codeOf, which gives
// one character for each position.
const QString kAllBlank = QStringLiteral(".....");

// Five positions as a code: each the first character of its text, "." when
// empty.
QString codeOf(const std::array<QString, kPositions>& positions)
{
    QString code;
    for (const QString& p : positions) {
        // A field holding only blanks counts as empty. The texts "2", "", " 3", " " and "" give
        // "2.3..".
        const QString t = p.trimmed();
        code += t.isEmpty() ? QStringLiteral(".") : t.left(1);
    }
    return code;
}
} // namespace

CSetOneCitationSurety::CSetOneCitationSurety(IMainWindowServices& window) : m_window(window) {}

void CSetOneCitationSurety::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, QStringLiteral("[frmMain.RunSetOneCitationSurety]"),
                           QStringLiteral("The Set One-Citation Surety panel is missing."));
    QLineEdit* source = read(SetOneCitationSuretyPanel::txtSuretySource);
    QComboBox* sureties = read(SetOneCitationSuretyPanel::cmbSureties);
    QCheckBox* blankOnly = read(SetOneCitationSuretyPanel::chkOCSBlankOnly);
    Options options;
    options.SourceNumber = source->text();
    options.Surety = sureties->currentText();
    options.BlankOnly = blankOnly->isChecked();
    CSetOneCitationSurety(window).Run(options);
}

bool CSetOneCitationSurety::Run(const Options& options)
{
    Citations = CitationsToSource = AllBlank = Changed = 0;

    // Only the first character is used. If nothing is left after trimming, every wanted position
    // stays empty, the code is all blank and no citation is changed.
    const QString surety = options.Surety.trimmed().left(1);

    ToolRun run(m_window, QStringLiteral("Set One-Citation Surety"));
    CCitationsOfSource source(options.SourceNumber);
    const qint32 n = source.Number;
    CArboDB& db = m_window.Project();
    if (!source.Find(run, db))
        return false;
    // The user types the reference number, but citations point to their source by MajNum, so the
    // walk compares with this value. It is read only after Find has succeeded.
    const qint32 majNum = source.Loader->MajNum;

    run.AddOption(QStringLiteral("Source#"),
                  QString::number(n) + QStringLiteral(" ") + source.Loader->Abbrev);
    run.AddOption(QStringLiteral("Surety"), surety);
    run.AddOption(QStringLiteral("Change All Blank Surety Only"),
                  options.BlankOnly ? QStringLiteral("True") : QStringLiteral("False"));
    run.SetColumnHeader(QStringLiteral("Source#, New Surety, Context"));
    run.AddCount(QStringLiteral("Citations"), Citations);
    run.AddCount(QStringLiteral("Citations to source ") + QString::number(n), CitationsToSource);
    run.AddCount(QStringLiteral("All Blank Surety"), AllBlank);
    run.AddCount(QStringLiteral("Citations changed"), Changed);
    run.SetChangeCount(Changed);

    // Declared outside the Execute block so that the AtEnd callback can reach the loaders and
    // release them, together with the source's own loader.
    std::unique_ptr<CArboEventLoader> events;
    std::unique_ptr<CArboNameLoader> names;
    std::unique_ptr<CArboParentChildLoader> links;
    run.AtEnd([&] {
        events.reset();
        names.reset();
        links.reset();
        source.Loader.reset();
    });
    const CArboDate dates;
    CArboTagTypes& tagTypes = m_window.ProjectTagTypes();

    run.Execute([&] {
        source.OpenTable(db);
        std::array<FIELD4*, kPositions> sure{};
        // The order of these names fixes what each position means, and the wanted array below
        // follows it: first and second principal, date, place, memo.
        const char* sureNames[kPositions] = {".SNSure", ".SSSure", ".SDSure", ".SPSure", ".SFSure"};
        for (int i = 0; i < kPositions; ++i)
            sure[size_t(i)] = db.GetField(source.Alias + QLatin1String(sureNames[i]));

        std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
        formatter->LoadStyles(db);
        events = std::make_unique<CArboEventLoader>();
        events->OpenTable(db);
        links = std::make_unique<CArboParentChildLoader>();
        links->OpenTable(db);
        names = std::make_unique<CArboNameLoader>(formatter);
        names->OpenTable(db, false);
        // The relationship branch looks a link up by the record number held in the citation's
        // RefRec, so the index by record number has to be selected before the walk.
        links->setIndexTag(QStringLiteral("ByRecNo"));

        // "name (#id)" of a person's primary name; the run changes no name,
        // so each person's is looked up once.
        QHash<qint32, QString> people;
        // On a person not met before, this moves the shared names loader to that person's primary
        // name. A caller must not rely on the name the loader held before the call.
        auto person = [&](qint32 perNo) {
            auto known = people.constFind(perNo);
            if (known != people.cend())
                return *known;
            names->LoadPrimaryName(perNo);
            const QString text =
                names->FormatName(0) + QStringLiteral(" (") + m_window.PersonID(perNo) + QStringLiteral(")");
            people.insert(perNo, text);
            return text;
        };

        const qint32 records = db.RecordCount(source.Alias);
        // Leaves only the Execute block: no progress has been started yet, and Run still returns
        // True.
        if (records <= 0)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        int rc = d4top(source.Table);
        for (; rc == 0 && !d4eof(source.Table); rc = d4skip(source.Table, 1)) {
            if (!run.IsWalked(source.Table, source.DSID))
                continue;
            ++Citations;
            if (f4long(source.MajSource) != majNum)
                continue;
            ++CitationsToSource;
            // The bar was started with the number of records in the table, so it is given the
            // record number and not the count of citations, which may cover only a small part of
            // the table.
            if (CitationsToSource % kProgressInterval == 0)
                run.SetProgress(qint32(d4recNo(source.Table)));
            const QString type = CodeBase::FieldString(source.SType).trimmed();
            const qint32 rec = f4long(source.RefRec);
            // The one citation counted is the one being walked. A tag with two or more citations
            // is left alone, since its surety does not rest on this source only.
            if (source.Loader->CitationCount(type, rec) != 1)
                continue;
            std::array<QString, kPositions> current;
            for (int i = 0; i < kPositions; ++i)
                current[size_t(i)] = CodeBase::FieldString(sure[size_t(i)]);
            // Counted whether or not BlankOnly is set, so the log shows how many single citations
            // had no surety before the run.
            const bool blank = codeOf(current) == kAllBlank;
            if (blank)
                ++AllBlank;
            if (options.BlankOnly && !blank)
                continue;

            // Starts with five empty texts. A type other than E, F or N, or a cited record that
            // can't be loaded, leaves them empty, and the citation is passed over further down
            // without a log line.
            std::array<QString, kPositions> wanted;
            QString context;
            if (type == QLatin1String("E")) {
                events->GoToTopByEvent(rec);
                if (events->GetNextEventRecord()) {
                    wanted[0] = events->Per1 != 0 ? surety : QString();
                    wanted[1] = events->Per2 != 0 ? surety : QString();
                    wanted[2] = !CArboDate::IsEmpty(events->EDate) ? surety : QString();
                    // Place numbers 0 and 1 both count as no place, so only a number from 2 up
                    // gets a surety.
                    wanted[3] = events->PlaceNum > 1 ? surety : QString();
                    wanted[4] = !events->EFoot.trimmed().isEmpty() ? surety : QString();
                    context = QStringLiteral("Event: ") + tagTypes.TagName(events->EType) +
                              QStringLiteral(" ") + dates.FormatDate(events->EDate);
                    const qint32 principals[2] = {events->Per1, events->Per2};
                    for (qint32 p : principals)
                        if (p != 0)
                            context += QStringLiteral(", ") + person(p);
                }
            } else if (type == QLatin1String("F")) {
                links->GoToTop(rec);
                if (links->GetNextParentChild()) {
                    // The first position stands for the link as a whole and needs both ends to be
                    // filled. Date and place are never set for a relationship: with surety "3" and
                    // a note the code is "3...3".
                    wanted[0] = links->Parent != 0 && links->Child != 0 ? surety : QString();
                    wanted[4] = !links->PNote.trimmed().isEmpty() ? surety : QString();
                    context = QStringLiteral("Relationship: ") + tagTypes.TagName(links->PType);
                    const qint32 parent = links->Parent;
                    const qint32 child = links->Child;
                    if (parent != 0)
                        context += QStringLiteral(", Parent: ") + person(parent);
                    if (child != 0)
                        context += QStringLiteral(", Child: ") + person(child);
                }
            } else if (type == QLatin1String("N")) {
                if (names->LoadName(rec)) {
                    // The name itself is what is cited, so this position does not depend on any
                    // field. Second principal and place stay empty for a name.
                    wanted[0] = surety;
                    wanted[2] = !CArboDate::IsEmpty(names->NDate) ? surety : QString();
                    wanted[4] = !names->NNote.trimmed().isEmpty() ? surety : QString();
                    // The person number and the wanted positions have to be taken before
                    // LoadPrimaryName below, which loads another name into the same loader.
                    const qint32 perNo = names->NPer;
                    context = QStringLiteral("Name: ") + tagTypes.TagName(names->ALType) +
                              QStringLiteral(" ") + dates.FormatDate(names->NDate) + QStringLiteral(" ") +
                              names->FormatName(0);
                    // For a name that is not the primary one, the primary name is added so that
                    // the reader of the log can tell whose it is.
                    if (!names->Primary && perNo != 0) {
                        names->LoadPrimaryName(perNo);
                        context += QStringLiteral(", ") + names->FormatName(0);
                    }
                    context += QStringLiteral(" (") + m_window.PersonID(perNo) + QStringLiteral(")");
                }
            }

            // For surety "2", an event with one principal in Per1, a date, place number 1 and a
            // memo gives "2", "", "2", "", "2" and so the code "2.2.2".
            const QString code = codeOf(wanted);
            if (code == kAllBlank)
                continue;
            // Counted and logged before the log-only test, so a trial run reports the same
            // citations as a real one would.
            ++Changed;
            run.Log().LineOut(QString::number(n) + QStringLiteral(", [") + code + QStringLiteral("], ") +
                              context);
            if (logOnly)
                continue;
            // Positions without a wanted value are skipped, not cleared: a citation holding "1"
            // and "3" in its first two positions, with the code "2.2..", ends up with 2, 3 and 2.
            for (int i = 0; i < kPositions; ++i)
                if (!wanted[size_t(i)].isEmpty())
                    CodeBase::AssignField(sure[size_t(i)], wanted[size_t(i)]);
            // Only E, F and N can produce a code that is not all blank, so the last branch is
            // reached for names alone.
            if (type == QLatin1String("E"))
                events->SetSurety(rec, code);
            else if (type == QLatin1String("F"))
                links->SetSurety(rec, code);
            else
                names->SetSurety(rec, code);
        }
        // The loop stops at the end of the table and also on an error code; rc is declared outside
        // the loop so that the two can be told apart here.
        db.CheckWalkEnd(rc, source.Table);
        run.FinishProgress();
    });
    return true;
}
