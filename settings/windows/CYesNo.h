#pragma once

#include "settings/windows/IUserQuestions.h"

#include <QString>

#include <memory>

class QWidget;

// Asks a tool's record-by-record question with Yes, Yes to All, No and No to
// All, and remembers a "to All" answer: from then on every question of this
// object gets that answer at once. A tool makes one for its run.
class CYesNo
{
  public:
    // Asks with the program's dialog (frmYesNo).
    CYesNo();
    // Asks through the given questions (a test's fake); not owned.
    explicit CYesNo(IUserQuestions& questions);
    ~CYesNo();

    CYesNo(const CYesNo&) = delete;
    CYesNo& operator=(const CYesNo&) = delete;

    // 6 (Yes) or 7 (No); 0 when the dialog closed without an answer.
    qint16 AskYesNo(QWidget* owner, const QString& message);
    // Forgets a "to All" answer: the next question asks again.
    void Reset();

  private:
    std::unique_ptr<IUserQuestions> m_ownQuestions;
    IUserQuestions* m_questions;
    bool m_answerForAll = false;
    qint16 m_lastAnswer = 0;
};
