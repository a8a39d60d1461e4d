/*
 * Merges the sentences of a text file into the tag types of the open project. The panel runner
 * asks for the file and the two languages, then ReadFile takes the file line by line, finds the
 * tag type by name, and loads the line's sentences and the stored memo into two models. DoLanguage
 * picks the source block and makes sure the target block exists, and DoRoles merges role by role,
 * asking the user about roles the tag type lacks. The target model's Changed flag carries the
 * outcome back to ReadFile, which then writes the memo.
 */
#include "tools/events/CImportSentences.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "loaders/CArboSentences.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "settings/windows/CYesNo.h"
#include "settings/windows/IUserQuestions.h"
#include "tools/common/CaughtError.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRegistry.h"
#include "tools/common/ToolRun.h"
#include "tools/events/RegisterArboLanguage.h"
#include "tools/events/SentenceDialogs.h"
#include "tools/events/SentenceFileLine.h"
#include "tools/events/SentenceTools.h"
#include "tools/events/frmImport.h"
#include "tools/events/frmRenameRole.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>

namespace
{
const QString kQuote = QStringLiteral("\"");

// The error passed on with this step's name as its source.
[[noreturn]] void raiseAgain(const QString& source)
{
    // Must be called from a catch block, since it works on the exception being handled. Number and
    // description are kept and the source is replaced: an error in DoRoles passes through
    // DoLanguage too and arrives under the latter's name.
    const ArbouError error = CaughtError::Current(source);
    throw ArbouError(error.number(), source, error.description());
}

// The log's copy of a line: a line with a language marker past its start
// only up to the marker.
QString loggedLine(const QString& line)
{
    // A line "12", TAB, "5", TAB, "Birth", TAB, "[L=..." is logged up to the last TAB, followed by
    // " ...". A marker at position 0 or none at all (-1) leaves the line whole.
    const qsizetype marker = line.indexOf(QStringLiteral("[L="));
    return marker >= 1 ? line.left(marker) + QStringLiteral(" ...") : line;
}

// The normal pointer while the user answers a dialog, the hourglass again
// afterwards.
class ArrowWhileAsking
{
  public:
    // Qt keeps override cursors on a stack, so the destructor brings back the one beneath, also
    // when the dialog throws.
    ArrowWhileAsking() { QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~ArrowWhileAsking() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

CImportSentences::CImportSentences(IMainWindowServices& window) : m_window(window) {}
CImportSentences::~CImportSentences() = default;

void CImportSentences::Register()
{
    ToolRegistry::Register(kFrame, &CImportSentences::RunFromPanel);
}

void CImportSentences::RunFromPanel(IMainWindowServices& window)
{
    const QString path = window.Questions().AskOpenFileNamed(
        window.Owner(), QStringLiteral("Sentence file?"), QStringLiteral("Text Files|*.txt;*.txt"),
        QStringLiteral("txt"), SentenceTools::OfferedFileName());
    if (path.isEmpty())
        return;
    SentenceTools::SentenceFileName() = path;
    try {
        std::unique_ptr<frmImport> dialog =
            SentenceDialogs::MakeImport()(window.Owner(), window.KnownLanguageNames(),
                                          [&window](const ArbouError& e) { window.ShowError(e); });
        dialog->SetFile(path);
        dialog->ShowModal();
        // Any other result leaves without an import. The choices are copied into Options first
        // because the dialog and its check box are gone after the reset.
        if (dialog->Result == 1) {
            Options options;
            options.FileName = path;
            options.SrcLanguage = dialog->SrcLanguage;
            options.DstLanguage = dialog->DstLanguage;
            options.Prompt = dialog->chkProcessTagPrompt->isChecked();
            dialog.reset();
            CImportSentences(window).ReadFile(options);
        }
    } catch (...) {
        // An error around the dialog ends the tool without a message.
    }
    // Reached after an import, a cancelled dialog and a swallowed error alike; only giving no file
    // name skips it.
    window.FillLanguageCombos();
}

void CImportSentences::ReadFile(const Options& options)
{
    TagTypesChanged = 0;
    ToolRun run(m_window, QStringLiteral("Import Sentences"));
    run.AddOption(QStringLiteral("Import File"), options.FileName);
    run.AddOption(QStringLiteral("From Language"), options.SrcLanguage);
    run.AddOption(QStringLiteral("To Language"), options.DstLanguage);
    run.SetColumnHeader(QStringLiteral("#\tAdmin\tName"));
    run.SetChangeCount(TagTypesChanged);
    CYesNo yesNo(m_window.Questions());

    run.Execute([&] {
        CArboDB& db = run.Project();
        CLogFile& log = run.Log();
        const bool logOnly = run.LogOnly();
        db.OpenTable(QStringLiteral("T"), QStringLiteral("t"));
        DATA4* t = db.GetTable(QStringLiteral("t"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("t.DSID"));
        FIELD4* group = db.GetField(QStringLiteral("t.Admin"));
        FIELD4* name = db.GetField(QStringLiteral("t.ETypeName"));
        FIELD4* memo = db.GetField(QStringLiteral("t.TSentence"));
        // findTagType seeks by name and relies on this index being the selected one.
        db.SelectTag(QStringLiteral("t.EvtByNam"));

        QFile file(options.FileName);
        if (!file.open(QIODevice::ReadOnly))
            throw ArbouError(53, QStringLiteral("ImportSentences_ReadFile"),
                             QStringLiteral("File not found: ") + options.FileName);
        // Windows-1252 has one byte to a character, so the line lengths summed up below can be
        // measured against the file size. The size is capped at the largest qint32 before the
        // cast.
        run.StartProgress(qint32(qMin<qint64>(file.size(), 2147483647)));
        // The whole file is in memory and closed before the first tag type is touched.
        const QStringList lines = SentenceFileLine::Lines(Windows1252::decode(file.readAll()));
        file.close();

        // The live tag type of this data set whose trimmed name is the
        // field's (case ignored): the index is sought by the name and
        // walked over every key that starts with it.
        auto findTagType = [&](const QString& field) {
            const QString wanted = field.trimmed().toUpper();
            const QByteArray key = Windows1252::encode(wanted);
            int rc = d4seek(t, key.constData());
            // A seek result of 2 means there was no match and the table stands on the next higher
            // key; the prefix test below then decides. Seeking "BIRTH" may pass "BIRTH" and "BIRTH
            // NOTE" and stops at the first name that does not begin with "BIRTH".
            for (; (rc == 0 || rc == 2) && !d4eof(t); rc = d4skip(t, 1)) {
                const QString stored = CodeBase::FieldString(name).trimmed().toUpper();
                if (!stored.startsWith(wanted))
                    break;
                // On a match the table stays on this record, and the caller reads and writes the
                // group and memo fields there. A record of the same name that IsWalked turns down
                // is passed over and the search goes on.
                if (stored == wanted && run.IsWalked(t, dsid))
                    return true;
            }
            // Hands over the last code, so that a failed read is not simply taken for a name that
            // does not exist.
            db.CheckWalkEnd(rc, t);
            return false;
        };

        qint32 read = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& raw = lines.at(i);
            log.LineOut(loggedLine(raw));
            read += qint32(raw.size());
            run.SetProgress(read);
            const QString line = raw.trimmed();
            // The inner function lets a return drop just this line, with the blank log line after
            // it still written. An exception is not held here and ends the whole import.
            [&] {
                if (SentenceFileLine::IsComment(line))
                    return;
                const QStringList fields = line.split(QLatin1Char('\t'));
                // The number only decides whether the line counts; the tag type is looked up by
                // name. The export's first line starts with 0 and is dropped here, before the
                // field count is tested, as it has two fields rather than four.
                if (SentenceFileLine::Number(fields.at(0), 32, qint32(i + 1),
                                             QStringLiteral("ImportSentences_ReadFile")) <= 0)
                    return;
                if (fields.size() != 4)
                    throw ArbouError(1, QStringLiteral("ImportSentences_ReadFile"),
                                     QStringLiteral("Wrong number of fields"));
                const QString tagName = fields.at(2).trimmed();
                if (!findTagType(fields.at(2))) {
                    log.LineOut(QStringLiteral("* ") + kQuote + fields.at(2) + kQuote +
                                QStringLiteral(" does not exist in this database."));
                    log.LineOut(QStringLiteral("* The sentence(s) were not imported."));
                    return;
                }
                bool sameGroup = false;
                const qint32 fileGroup = fields.at(1).trimmed().toInt(&sameGroup);
                // A group field that is not a number is treated like a different group. Otherwise
                // 5 in the file needs 5 in the record just found.
                if (!sameGroup || f4long(group) != fileGroup) {
                    log.LineOut(QStringLiteral("* ") + tagName +
                                QStringLiteral(" is not in the same group in this database."));
                    log.LineOut(QStringLiteral("* The sentence(s) were not imported."));
                    return;
                }
                if (options.Prompt) {
                    // Declared outside the braces so that the answer outlives the arrow pointer,
                    // which must be gone before the work goes on.
                    qint16 answer;
                    {
                        ArrowWhileAsking arrow;
                        answer = yesNo.AskYesNo(m_window.Owner(), QStringLiteral("Update definition for ") +
                                                                      kQuote + tagName + kQuote +
                                                                      QStringLiteral("?"));
                    }
                    if (answer != IUserQuestions::Yes) {
                        log.LineOut(QStringLiteral("* User chose to skip ") + kQuote + tagName + kQuote +
                                    QStringLiteral("."));
                        return;
                    }
                }
                CArboSentences source, dest;
                source.LoadSentences(fields.at(3), QString(), QString());
                // Reads the memo of the record findTagType stopped at, so the table must not be
                // moved between the search and the write below.
                dest.LoadSentences(CodeBase::MemoString(memo), QString(), QString());
                DoLanguage(log, tagName, source, options.SrcLanguage, dest, options.DstLanguage);
                // An unchanged model leaves the stored memo alone. In a log-only run the tag type
                // is still counted, though nothing is written.
                if (dest.Changed) {
                    ++TagTypesChanged;
                    if (!logOnly)
                        SentenceTools::WriteMemo(db, memo, dest.MemoText(),
                                                 QStringLiteral("t.TSentence of tag type ") + tagName);
                }
            }();
            log.NewLine();
        }
        run.FinishProgress();
        // Done once after the last line, so an import that ends with an error does not get here,
        // and a log-only run leaves it out.
        if (!logOnly)
            RegisterArboLanguage(m_window, options.DstLanguage.trimmed().toUpper());
        db.CloseAllTables();
    });
}

void CImportSentences::DoLanguage(CLogFile& log, const QString& tagName, CArboSentences& source,
                                  const QString& srcLanguage, CArboSentences& dest,
                                  const QString& dstLanguage)
{
    try {
        const auto* sourceBlock = source.Languages.Find(srcLanguage);
        // Returns before the target is touched, so a tag type does not gain an empty language
        // block for a language the file lacks.
        if (!sourceBlock) {
            log.LineOut(QStringLiteral("* No ") + srcLanguage +
                        QStringLiteral(" sentence(s) in import file for this tag."));
            return;
        }
        // The block has to be there before the call below, which dereferences the result of Find
        // without a test.
        if (!dest.HasLanguage(dstLanguage)) {
            dest.AddLanguage(dstLanguage);
            log.LineOut(QStringLiteral("* Adding ") + dstLanguage + QStringLiteral(" to ") + tagName);
        }
        DoRoles(log, tagName, **sourceBlock, **dest.Languages.Find(dstLanguage), dest);
    } catch (...) {
        raiseAgain(QStringLiteral("ImportSentences_DoLanguage"));
    }
}

void CImportSentences::DoRoles(CLogFile& log, const QString& tagName, CArboSentenceLanguage& sourceBlock,
                               CArboSentenceLanguage& destBlock, CArboSentences& dest)
{
    try {
        std::unique_ptr<frmRenameRole> dialog;
        // The first language block stands for the roles the tag type has. At counts from 1, and
        // DoLanguage has seen to it that there is at least one block. If the target language is
        // the only one, this is the same block as destBlock.
        const CArboSentenceLanguage& first = *dest.Languages.At(1);
        const QString section = QStringLiteral(" section");
        for (qint32 k = 1; k <= sourceBlock.Roles.Count(); ++k) {
            // A reference into the source model, so the renaming further down changes that model;
            // ReadFile builds a new one for the next line.
            CArboSentenceRole& role = *sourceBlock.Roles.At(k);
            if (destBlock.HasRole(role.Role)) {
                (*destBlock.Roles.Find(role.Role))->CopyRole(role);
                dest.Changed = true;
                log.LineOut(QStringLiteral("* Role=") + role.Role + QStringLiteral(" updated in ") +
                            destBlock.Language + section);
                continue;
            }
            // The tag type knows the role but the target language has no sentence for it yet, so
            // it is added to this block without asking.
            if (first.HasRole(role.Role)) {
                destBlock.AddRole(role);
                dest.Changed = true;
                log.LineOut(QStringLiteral("* Role=") + role.Role + QStringLiteral(" added to ") +
                            destBlock.Language + section);
                continue;
            }

            // A role the tag type does not have at all.
            QStringList names{role.Role};
            // The file's own role name heads the list, followed by those of the first block.
            // Picking the first entry keeps the name, picking another maps the role to one the tag
            // type has.
            for (qint32 r = 1; r <= first.Roles.Count(); ++r)
                names << first.Roles.At(r)->Role;
            // Created at the first unknown role and used again for later ones of this tag type;
            // SetRoles fills it anew for each.
            if (!dialog)
                dialog = SentenceDialogs::MakeRenameRole()(m_window.Owner());
            dialog->SetRoles(tagName, names);
            {
                ArrowWhileAsking arrow;
                dialog->ShowModal();
            }
            // Skips this role alone; the loop goes on with the next one.
            if (dialog->Result != 1) {
                log.LineOut(QStringLiteral("* Role=") + role.Role + QStringLiteral(" was skipped by user"));
                continue;
            }
            const QString chosen = dialog->RoleName;
            // If the file has "Helper" and the user picks "Witness", the sentence goes in under
            // "Witness". An unchanged name falls through to the loop over the languages below.
            if (chosen != role.Role) {
                const QString was = role.Role;
                // Renamed before the copy or add below, so that the entry is stored under the
                // chosen name; the old one is kept for the log.
                role.Role = chosen;
                dest.Changed = true;
                // An existing role chosen for it: that entry is updated
                // rather than given a second one.
                if (destBlock.HasRole(chosen)) {
                    (*destBlock.Roles.Find(chosen))->CopyRole(role);
                    log.LineOut(QStringLiteral("* Role=") + chosen + QStringLiteral(" (was ") + was +
                                QStringLiteral(") ") + QStringLiteral(" updated in ") + destBlock.Language +
                                section);
                } else {
                    destBlock.AddRole(role);
                    log.LineOut(QStringLiteral("* Role=") + chosen + QStringLiteral(" (was ") + was +
                                QStringLiteral(") ") + QStringLiteral(" added to ") + destBlock.Language +
                                section);
                }
                continue;
            }
            // The role in every block: its sentence in this one, empty in
            // the others; a block that holds it already keeps its entry
            // (this block's is updated).
            for (qint32 b = 1; b <= dest.Languages.Count(); ++b) {
                CArboSentenceLanguage& block = *dest.Languages.At(b);
                const bool isDest = &block == &destBlock;
                if (block.HasRole(role.Role)) {
                    if (isDest)
                        (*block.Roles.Find(role.Role))->CopyRole(role);
                    continue;
                }
                // Works on a copy, as clearing the sentence in the role itself would lose it for
                // the blocks still to come. With three languages and the second as target, blocks
                // 1 and 3 get the role with an empty sentence and block 2 gets the text.
                CArboSentenceRole entry = role;
                if (!isDest)
                    entry.Sentence.clear();
                block.AddRole(entry);
            }
            dest.Changed = true;
            log.LineOut(QStringLiteral("* Role=") + role.Role +
                        QStringLiteral(" added to all languages in tag"));
        }
    } catch (...) {
        raiseAgain(QStringLiteral("ImportSentences_DoRoles"));
    }
}
