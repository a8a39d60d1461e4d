#pragma once

#include "tests/settings/windows/FakeQuestions.h"

#include <deque>
#include <optional>

// Answers the input boxes from a queue (nullopt cancels, as does an empty
// queue) and records each box's prompt, caption and default answer.
class AnsweringQuestions : public FakeQuestions
{
  public:
    std::deque<std::optional<QString>> inputs;
    QStringList prompts;
    QStringList captions;
    QStringList defaults;

    QString InputBox(QWidget*, const QString& prompt, const QString& title, bool& cancelled,
                     const QString& defaultText) override
    {
        prompts << prompt;
        captions << title;
        defaults << defaultText;
        std::optional<QString> answer;
        if (!inputs.empty()) {
            answer = inputs.front();
            inputs.pop_front();
        }
        cancelled = !answer;
        return answer.value_or(QString());
    }
};
