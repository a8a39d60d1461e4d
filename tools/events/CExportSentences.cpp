/*
 * Turns the tag type table into a text file of sentences that the sentence import can read back.
 * The panel runner gathers file name and language into Options and hands them to Run. Run works
 * inside ToolRun's Execute: it writes a source line, then walks the table in record order and
 * writes a line as soon as its record has been read. Errors on opening or writing are thrown out
 * of that block, and Execute's result is what Run returns.
 */
#include "tools/events/CExportSentences.h"

#include "core/ArbouError.h"
#include "core/FileFunctions.h"
#include "core/Windows1252.h"
#include "loaders/CArboSentences.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/windows/IUserQuestions.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRegistry.h"
#include "tools/common/ToolRun.h"
#include "tools/events/EventPanels.h"
#include "tools/events/SentenceTools.h"

#include <QComboBox>
#include <QFile>

namespace
{
constexpr qint32 kProgressInterval = 25;
// Father, Mother and Parent: their sentences are Arbo's own.
bool isExported(qint32 group)
{
    return group != 2 && group != 3 && group != 12;
}

// One field of a line: no line breaks (removed, not replaced) and no TAB.
QString fieldText(QString text)
{
    // The breaks leave no blank behind: "one", CR LF, "two" comes out as "onetwo". A break left in
    // would split the record over two lines of the file.
    text.remove(QStringLiteral("\r\n"));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}
} // namespace

CExportSentences::CExportSentences(IMainWindowServices& window) : m_window(window) {}

void CExportSentences::Register()
{
    ToolRegistry::Register(kFrame, &CExportSentences::RunFromPanel);
}

void CExportSentences::RunFromPanel(IMainWindowServices& window)
{
    QComboBox* list = PanelReader(window, QStringLiteral("[frmMain.RunExportSentences]"),
                                  QStringLiteral("The Export Sentences panel is missing."))(
        ExportSentencesPanel::cmbSRLanguage);
    const QString path = window.Questions().AskSaveFileName(
        window.Owner(), QStringLiteral("Save Sentence Export As..."),
        QStringLiteral("Text Files|*.txt;*.txt"), QStringLiteral("txt"), SentenceTools::OfferedFileName());
    if (path.isEmpty())
        return;
    // The import stores its path in the same place, so the two tools share one last file name.
    SentenceTools::SentenceFileName() = path;
    Options options;
    options.FileName = path;
    // The first line is "<All Languages>".
    options.Language = list->currentIndex() > 0 ? list->currentText() : QString();
    CExportSentences(window).Run(options);
}

bool CExportSentences::Run(const Options& options)
{
    // Starts from zero so that a second Run on the same object does not add to the first.
    TagTypesWritten = 0;
    ToolRun run(m_window, QStringLiteral("Export Sentences"), ToolRun::NoLog);
    // Declared outside the block so that it can be closed below whether the block ended normally
    // or with an error.
    QFile file(options.FileName);
    const bool done = run.Execute([&] {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ArbouError(75, QStringLiteral("[frmMain.RunExportSentences]"),
                             QStringLiteral("Path/File access error: ") + options.FileName +
                                 QStringLiteral(" (") + file.errorString() + QStringLiteral(")"));
        auto writeLine = [&file](const QString& line) {
            const QByteArray bytes = Windows1252::encode(line) + "\r\n";
            if (file.write(bytes) != bytes.size())
                throw ArbouError(61, QStringLiteral("[frmMain.RunExportSentences]"),
                                 QStringLiteral("Disk full or write error: ") + file.fileName() +
                                     QStringLiteral(" (") + file.errorString() + QStringLiteral(")"));
        };
        CArboDB& db = run.Project();
        // The import passes over a line whose number is not above 0, so the leading 0 keeps this
        // line from being taken for a tag type.
        writeLine(QStringLiteral("0\t") + FileFunctions::AddTrailingBackslash(db.ProjectFolder()) +
                  db.ProjectPrefix() + QStringLiteral("_.arbo"));

        db.OpenTable(QStringLiteral("T"), QStringLiteral("T"));
        DATA4* t = db.GetTable(QStringLiteral("T"));
        // No index is selected, which makes the walk follow record order.
        d4tagSelect(t, nullptr);
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("T.DSID"));
        FIELD4* number = db.GetField(QStringLiteral("T.EtypeNum"));
        FIELD4* group = db.GetField(QStringLiteral("T.Admin"));
        FIELD4* name = db.GetField(QStringLiteral("T.ETypeName"));
        FIELD4* memo = db.GetField(QStringLiteral("T.TSentence"));
        const qint32 records = db.RecordCount(QStringLiteral("T"));
        // With no records the file holds just the source line.
        if (records <= 0)
            return;
        run.StartProgress(records);
        qint32 counted = 0;
        int rc = d4top(t);
        for (; rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            if (!run.IsWalked(t, dsid))
                continue;
            // Counted before the group test, so progress also moves on for tag types that are left
            // out; TagTypesWritten counts the written ones.
            ++counted;
            run.CountProgress(counted, kProgressInterval);
            const qint32 groupNumber = f4long(group);
            if (!isExported(groupNumber))
                continue;
            QString sentences = CodeBase::MemoString(memo);
            if (!options.Language.isEmpty()) {
                CArboSentences model;
                model.LoadSentences(sentences, QString(), QString());
                sentences = model.LanguageText(options.Language);
            }
            // The import finds the tag type by the name in the third field and then compares the
            // group in the second, so the order of the four fields must stay as it is.
            writeLine(QString::number(f4long(number)) + QLatin1Char('\t') + QString::number(groupNumber) +
                      QLatin1Char('\t') + fieldText(CodeBase::FieldString(name)) + QLatin1Char('\t') +
                      fieldText(sentences));
            ++TagTypesWritten;
        }
        db.CheckWalkEnd(rc, t);
        run.FinishProgress();
    });
    file.close();
    return done;
}
