#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class CArboSentenceLanguage;
class CArboSentences;
class CLogFile;
class IMainWindowServices;

// Import Sentences: merges one language of a sentence file into the
// sentence memos of the data set's tag types, under a language of this
// project. Per tag type of the file (found by its name, in the same group):
// the TO block is added when missing; each role of the file's block
// updates the block's entry of that role, or is added when the tag type's
// first block has it, or else the user is asked (Add Role) to add it under
// its name or another, or to skip it. "Yes to All" and "No to All" of the
// per-tag question hold for the rest of the file. Arbo is told of the TO
// language after a real run.
class CImportSentences
{
  public:
    static constexpr int kFrame = ImportSentencesPanel::Frame;

    struct Options {
        QString FileName;
        QString SrcLanguage;
        QString DstLanguage;
        // "Prompt before processing each tag".
        bool Prompt = true;
    };

    explicit CImportSentences(IMainWindowServices& window);
    ~CImportSentences();

    // Registers the runner.
    static void Register();
    // The top procedure: asks for the file ("Sentence file?", offering the
    // last sentence file), shows "Import Language" on it and imports when
    // the user chose to; the language lists are refilled whatever the
    // answer.
    static void RunFromPanel(IMainWindowServices& window);

    // The import run with its log (ImportSentences_ReadFile).
    void ReadFile(const Options& options);

    // Tag types whose memo changed in the last run.
    qint32 TagTypesChanged = 0;

  private:
    void DoLanguage(CLogFile& log, const QString& tagName, CArboSentences& source, const QString& srcLanguage,
                    CArboSentences& dest, const QString& dstLanguage);
    void DoRoles(CLogFile& log, const QString& tagName, CArboSentenceLanguage& sourceBlock,
                 CArboSentenceLanguage& destBlock, CArboSentences& dest);

    IMainWindowServices& m_window;
};
