#include "tools/people/CFixNames.h"

#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/people/PanelControl.h"
#include "values/CArboStyleFormatter.h"

#include <QCheckBox>
#include <QLineEdit>

namespace
{
// Progress moves every this many names read.
constexpr qint32 kProgressInterval = 100;
constexpr qint32 kSurnamePart = 4;

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

CFixNames::CFixNames(IMainWindowServices& window) : m_window(window) {}

void CFixNames::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunFixNames");
    auto checked = [&](int element) {
        return PanelControl::Find<QCheckBox>(window, QStringLiteral("chkNameEdits(%1)").arg(element),
                                             procedure)
            ->isChecked();
    };
    Options options;
    options.DeleteUnderscores = checked(0);
    options.DeleteQuestionMarks = checked(1);
    options.DeleteSurnamesInParentheses = checked(2);
    options.DeleteUserCharacters = checked(3);
    options.UserCharacters =
        PanelControl::Find<QLineEdit>(window, QStringLiteral("txtBadCharacters"), procedure)->text();
    CFixNames(window).Run(options);
}

QString CFixNames::CharacterSet(const Options& options)
{
    QString set;
    if (options.DeleteUnderscores)
        set += QLatin1Char('_');
    if (options.DeleteQuestionMarks)
        set += QLatin1Char('?');
    if (options.DeleteUserCharacters)
        set += options.UserCharacters.trimmed();
    return set;
}

bool CFixNames::Run(const Options& options)
{
    People = PeopleFiltered = NamesRead = NamesChanged = 0;

    CArboFlagFilter& filter = m_window.PersonFlagFilter();
    const bool filtered = !filter.FlagField().isEmpty();
    const QString set = CharacterSet(options);
    ToolRun run(m_window, QStringLiteral("Fix Names"));
    if (!run.Require(!set.isEmpty() || options.DeleteSurnamesInParentheses,
                     QStringLiteral("No editing specified.")))
        return false;

    run.AddOptionLine(QStringLiteral(" Delete underscores: ") + trueFalse(options.DeleteUnderscores));
    run.AddOptionLine(QStringLiteral(" Delete question marks: ") + trueFalse(options.DeleteQuestionMarks));
    run.AddOptionLine(QStringLiteral(" Delete surnames in parentheses: ") +
                      trueFalse(options.DeleteSurnamesInParentheses));
    run.AddOptionLine(QStringLiteral(" Delete the following characters:") +
                      (options.DeleteUserCharacters
                           ? QStringLiteral(" \"") + options.UserCharacters + QStringLiteral("\"")
                           : QStringLiteral(" <na>")));
    run.SetColumnHeader(QStringLiteral("ID, Old Name, New Name"));
    run.AddCount(QStringLiteral("People"), People);
    if (filtered)
        run.AddCount(QStringLiteral("People filtered"), PeopleFiltered);
    run.AddCount(QStringLiteral("Names read"), NamesRead);
    run.AddCount(QStringLiteral("Names changed"), NamesChanged);
    run.SetChangeCount(NamesChanged);

    const bool logOnly = run.LogOnly();
    run.Execute([&] {
        CArboDB& db = run.Project();
        std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
        formatter->LoadStyles(db);
        CArboNameLoader names(formatter);
        names.OpenTable(db, true);
        db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
        DATA4* p = db.GetTable(QStringLiteral("p"));
        FIELD4* perNo = db.GetField(QStringLiteral("p.Per_No"));
        // Projects of the older structure keep one data set and no DSID.
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("p.DSID"));
        db.SelectTag(QStringLiteral("p.") + db.PersonTablePerNoIndex);
        CArboPersonLoader person;
        if (filtered)
            person.setCustomFlagField(filter.FlagField());
        person.OpenTable(db);

        const qint32 records = db.RecordCount(QStringLiteral("p"));
        if (records <= 0)
            return;
        run.StartProgress(records);
        for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
            if (!run.IsWalked(p, dsid))
                continue;
            ++People;
            const bool loaded = person.LoadPerson(f4long(perNo));
            if (filtered && !filter.TestValue(loaded ? person.CustomFlag : QString())) {
                ++PeopleFiltered;
                continue;
            }
            names.GoToTopByPerson(f4long(perNo));
            while (names.GetNextPersonName()) {
                ++NamesRead;
                if (NamesRead % kProgressInterval == 0)
                    run.SetProgress(qint32(d4recNoLow(p)));
                bool changed = false;
                QString oldText;
                if (options.DeleteSurnamesInParentheses) {
                    const QString surname = names.PartValue(kSurnamePart);
                    if (surname.startsWith(QLatin1Char('(')) && surname.endsWith(QLatin1Char(')'))) {
                        oldText = names.FormatName(0);
                        names.setSurname(QString());
                        names.setSortSurname(QString());
                        changed = true;
                    }
                }
                if (!set.isEmpty()) {
                    for (qint32 part = 0; part < CArboNameLoader::kPartCount; ++part) {
                        const QString value = names.PartValue(part);
                        QString kept;
                        kept.reserve(value.size());
                        for (const QChar c : value)
                            if (!set.contains(c))
                                kept += c;
                        if (kept.size() == value.size())
                            continue;
                        if (!changed) {
                            oldText = names.FormatName(0);
                            changed = true;
                        }
                        names.setPartValue(part, kept);
                    }
                }
                if (!changed)
                    continue;
                const QString newText = names.FormatName(0);
                if (!logOnly) {
                    names.CopyPersonFields(person);
                    names.UpdateName();
                }
                run.Log().LineOut(m_window.PersonID(names.NPer) + QStringLiteral(", '") + oldText +
                                  QStringLiteral("', '") + newText + QStringLiteral("'"));
                ++NamesChanged;
            }
        }
        run.FinishProgress();
    });
    if (!logOnly)
        m_window.DeleteNameIndex();
    return true;
}
