#pragma once

#include "settings/windows/IUserQuestions.h"

#include <QStringList>

#include <deque>

// Answers the user's questions from queues and records what was asked.
class FakeQuestions : public IUserQuestions
{
  public:
    std::deque<qint16> answers;    // Confirm, AskYesNo, AskYesNoCancel, AskYesNoAll
    std::deque<QString> saveNames; // AskSaveFileName ("" cancels)
    std::deque<QString> openNames; // AskOpenFileName ("" cancels)
    std::deque<QString> folders;   // BrowseForFolder ("" cancels)
    std::deque<QString> inputs;    // InputBox (none left cancels)
    QStringList asked;             // every message or prompt, in order
    QStringList titles;

    qint16 Confirm(QWidget*, const QString& message, const QString& title) override
    {
        return next(message, title, Cancel);
    }
    // Recorded with "[OK default] " before the message.
    qint16 ConfirmDefaultOK(QWidget*, const QString& message, const QString& title) override
    {
        return next(QStringLiteral("[OK default] ") + message, title, Cancel);
    }
    qint16 AskYesNo(QWidget*, const QString& message, const QString& title) override
    {
        return next(message, title, No);
    }
    qint16 AskYesNoCancel(QWidget*, const QString& message, const QString& title) override
    {
        return next(message, title, Cancel);
    }
    qint16 AskYesNoAll(QWidget*, const QString& message) override { return next(message, QString(), -1); }
    QString InputBox(QWidget*, const QString& prompt, const QString& title, bool& cancelled,
                     const QString&) override
    {
        record(prompt, title);
        cancelled = inputs.empty();
        if (cancelled)
            return QString();
        const QString typed = inputs.front();
        inputs.pop_front();
        return typed;
    }
    void ShowMessage(QWidget*, const QString& message, const QString& title) override
    {
        record(message, title);
    }
    // Recorded with "[error, OK Cancel] " before the message; answered from
    // answers.
    qint16 ShowErrorOKCancel(QWidget*, const QString& message, const QString& title) override
    {
        return next(QStringLiteral("[error, OK Cancel] ") + message, title, Cancel);
    }
    QString AskSaveFileName(QWidget*, const QString& title, const QString&, const QString&,
                            const QString&) override
    {
        record(QStringLiteral("<save as>"), title);
        return take(saveNames);
    }
    // Recorded as "<open>" with the title "title|filter|initial folder".
    QString AskOpenFileName(QWidget*, const QString& title, const QString& filter,
                            const QString& initialFolder) override
    {
        record(QStringLiteral("<open>"), title + QLatin1Char('|') + filter + QLatin1Char('|') + initialFolder);
        return take(openNames);
    }
    // Recorded as "<open>" with the title "title|filter|file name offered".
    QString AskOpenFileNamed(QWidget*, const QString& title, const QString& filter, const QString&,
                             const QString& fileName) override
    {
        record(QStringLiteral("<open>"), title + QLatin1Char('|') + filter + QLatin1Char('|') + fileName);
        return take(openNames);
    }
    // Recorded as "<folder>" with the title "title|initial folder".
    QString BrowseForFolder(QWidget*, const QString& title, const QString& initialFolder) override
    {
        record(QStringLiteral("<folder>"), title + QLatin1Char('|') + initialFolder);
        return take(folders);
    }

  private:
    static QString take(std::deque<QString>& queue)
    {
        if (queue.empty())
            return QString();
        QString answer = queue.front();
        queue.pop_front();
        return answer;
    }
    void record(const QString& message, const QString& title)
    {
        asked << message;
        titles << title;
    }
    qint16 next(const QString& message, const QString& title, qint16 fallback)
    {
        record(message, title);
        if (answers.empty())
            return fallback;
        const qint16 answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
