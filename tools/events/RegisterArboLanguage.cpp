/*
 * Checks whether Arbo already knows a sentence language and, if not, leaves a two-column table in
 * Arbo's folder for it to pick up. The steps run from the registry to the folder, then to the
 * column names of strings.dbf, and each early return leaves the folder untouched. The table is
 * built under a .dbf name and gets its final .lng name as the last step, so the pending file
 * appears only once it is complete. The project's CODE4 is borrowed for both tables, which is why
 * its settings are changed and put back around the calls.
 */
#include "tools/events/RegisterArboLanguage.h"

#include "core/ArbouError.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/Preferences.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/common/IMainWindowServices.h"

#include <QFile>
#include <QRegularExpression>

namespace
{

const QString kSource = QStringLiteral("[frmMain.RegisterArboLanguage]");

QString installPath()
{
    // The newer version is asked first. An empty value and a failed read both move on to the next
    // one, so v7 counts only when v8 yields nothing.
    for (const char* version : {"v8", "v7"}) {
        try {
            const QString folder = Preferences::GetRegStringUserOrMachine(
                QStringLiteral("Software\\Quarrow Software\\Arbo ") + QLatin1String(version), QString(),
                QStringLiteral("InstallPath"), QString());
            if (!folder.isEmpty())
                return folder;
        } catch (const ArbouError&) {
            // A value that cannot be read counts as empty.
        }
    }
    return QString();
}

// A name Arbo can take as the rest of a field name: the field is "C" and
// the name, at most ten characters of plain letters A-Z, digits and "_".
bool isFitForFieldName(const QString& language)
{
    // Nine characters plus the leading "C" fill the ten that an xBase field name can hold. The
    // pattern is static and so is built only once.
    static const QRegularExpression fit(QStringLiteral("^[A-Za-z0-9_]{1,9}$"));
    return fit.match(language).hasMatch();
}

} // namespace

void RegisterArboLanguage(IMainWindowServices& window, const QString& language)
{
    const QString found = installPath();
    if (found.isEmpty())
        return;
    const QString folder = FileFunctions::AddTrailingBackslash(found);
    const ::FileSystem& files = Module1::FileSystem();
    const QString strings = folder + QStringLiteral("strings.dbf");
    if (!files.FileExists(strings))
        return;

    CArboDB& db = window.Project();
    CODE4* cb = db.cb;
    // Builds a list such as "||ENGLISH||ORIGINAL||FRENCH||" from the fields CORIGINAL and CFRENCH:
    // the first letter of each field name is dropped. The bars on both sides make the later search
    // match whole names, so "DAN" is not found inside "||DANISH||".
    QString known = QStringLiteral("||ENGLISH");
    // Arbo's own table is only read: shared and without its index.
    code4accessMode(cb, 0);
    // With automatic opening off, d4open leaves the production index alone. Both settings go back
    // to 1 before CheckError, which can raise, so that later opens through this CODE4 do not
    // inherit them.
    code4autoOpen(cb, 0);
    DATA4* data = d4open(cb, QFile::encodeName(files.ResolvePath(strings)).constData());
    code4autoOpen(cb, 1);
    code4accessMode(cb, 1);
    db.CheckError(data, QStringLiteral("opening strings.dbf"));
    if (!data)
        return;
    // CodeBase numbers fields from 1, hence the loop runs up to and including the count.
    const int fieldCount = d4numFields(data);
    for (int j = 1; j <= fieldCount; ++j)
        known += QStringLiteral("||") + CodeBase::FieldName(d4fieldJ(data, j)).mid(1).toUpper();
    d4close(data);
    known += QStringLiteral("||");
    if (known.contains(QStringLiteral("||") + language + QStringLiteral("||")))
        return;

    const QString pending = folder + QStringLiteral("autostart.lng");
    if (files.FileExists(pending)) {
        window.Questions().ShowMessage(
            window.Owner(),
            QStringLiteral("There is already a new language operation pending...\r\n\r\n"
                           "You must complete the addition of ") +
                language + QStringLiteral(" by using Arbo's File > Language > Customize command"),
            Module1::ProgramTitle());
        return;
    }

    // The name becomes a field name in Arbo's folder. The sentences are
    // saved either way: a name Arbo cannot take is left to the user.
    if (!isFitForFieldName(language)) {
        window.Questions().ShowMessage(
            window.Owner(),
            QStringLiteral("The language \"") + language +
                QStringLiteral("\" cannot be announced to Arbo: its name must be 1 to 9 of the letters A-Z "
                               "(no accented letters), digits 0-9 or \"_\".\r\n\r\nThe sentences are saved. "
                               "Give the language such a name "
                               "with Rename Language, or add it by using Arbo's File > Language > "
                               "Customize command"),
            Module1::ProgramTitle());
        return;
    }

    // For "Danish" the fields are Coriginal and Cdanish, both 240 characters wide.
    const QList<CodeBase::FieldDefinition> fields{
        {QStringLiteral("Coriginal"), QLatin1Char('C'), 240, 0},
        {QStringLiteral("C") + language.toLower(), QLatin1Char('C'), 240, 0}};
    const QString table = folder + QStringLiteral("autostart.dbf");
    // With safety off, an autostart.dbf left behind by an earlier failed rename is overwritten
    // instead of stopping the creation. The former setting is restored before the result is
    // checked, as the check can raise.
    const int safety = code4safety(cb, 0);
    DATA4* created = CodeBase::CreateTable(cb, table, fields);
    code4safety(cb, safety);
    db.CheckError(created, QStringLiteral("creating autostart.lng file"));
    if (created)
        d4close(created);
    // The table must be closed by now, since Windows does not rename a file that is held open.
    // QFile::rename never replaces an existing target.
    if (!QFile::rename(table, pending))
        throw ArbouError(-1, kSource,
                         QStringLiteral("Arbo's start-up file for the language \"") + language +
                             QStringLiteral("\" could not be named ") + pending + QStringLiteral(": ") +
                             table + QStringLiteral(" is left behind."));
}
