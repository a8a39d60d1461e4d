#include "settings/windows/CYesNo.h"

#include "settings/windows/QtUserQuestions.h"

CYesNo::CYesNo() : m_ownQuestions(std::make_unique<QtUserQuestions>()), m_questions(m_ownQuestions.get()) {}

CYesNo::CYesNo(IUserQuestions& questions) : m_questions(&questions) {}

CYesNo::~CYesNo() = default;

qint16 CYesNo::AskYesNo(QWidget* owner, const QString& message)
{
    if (m_answerForAll)
        return m_lastAnswer;

    qint16 answer = 0;
    switch (m_questions->AskYesNoAll(owner, message)) {
    case IUserQuestions::ButtonYes:
        answer = IUserQuestions::Yes;
        m_answerForAll = false;
        break;
    case IUserQuestions::ButtonYesToAll:
        answer = IUserQuestions::Yes;
        m_answerForAll = true;
        break;
    case IUserQuestions::ButtonNo:
        answer = IUserQuestions::No;
        m_answerForAll = false;
        break;
    case IUserQuestions::ButtonNoToAll:
        answer = IUserQuestions::No;
        m_answerForAll = true;
        break;
    default:
        break;
    }
    m_lastAnswer = answer;
    return answer;
}

void CYesNo::Reset()
{
    m_answerForAll = false;
}
