#include "projectdb/ProjectDbHooks.h"

#include "core/ArbouError.h"
#include "core/Module1.h"

#include <QDebug>

namespace ProjectDbHooks
{

namespace
{

void reportError(const ArbouError& error)
{
    Module1::LastErrorText = Module1::ErrorMessageText(error, 0);
    qWarning().noquote() << Module1::LastErrorText;
}

void reportMessage(const QString& message)
{
    qWarning().noquote() << message;
}

qint32 declineDataSet(const QList<Arbo_Utilities::DataSetChoice>& dataSets)
{
    // Nobody to ask: working on a data set the user did not pick could
    // change the wrong records, so the choice is cancelled.
    qWarning().noquote() << QStringLiteral("No data set chosen: the project holds %1 and nobody was asked.")
                                .arg(dataSets.size());
    return -1;
}

} // namespace

std::function<void(const ArbouError&)>& ShowErrorMessage()
{
    static std::function<void(const ArbouError&)> hook = reportError;
    return hook;
}

std::function<void(const QString&)>& ShowMessage()
{
    static std::function<void(const QString&)> hook = reportMessage;
    return hook;
}

Arbo_Utilities::DataSetQuestion& AskDataSet()
{
    static Arbo_Utilities::DataSetQuestion hook = declineDataSet;
    return hook;
}

void Reset()
{
    ShowErrorMessage() = reportError;
    ShowMessage() = reportMessage;
    AskDataSet() = declineDataSet;
}

} // namespace ProjectDbHooks
