#include "projectdb/dialogs/ProjectDbDialogs.h"

#include "core/ArbouError.h"
#include "projectdb/ProjectDbHooks.h"
#include "projectdb/dialogs/ChooseDataSetDialog.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/QtUserQuestions.h"

#include <QApplication>

namespace ProjectDbDialogs
{

void Install()
{
    ProjectDbHooks::ShowErrorMessage() = [](const ArbouError& error) { Module1::ShowErrorMessage(error, 0); };
    ProjectDbHooks::ShowMessage() = [](const QString& message) {
        QtUserQuestions().ShowMessage(nullptr, message, Module1::ProgramTitle());
    };
    ProjectDbHooks::AskDataSet() = [](const QList<Arbo_Utilities::DataSetChoice>& dataSets) {
        return Arbo_Utilities::AskDataSetInDialog(dataSets, QApplication::activeWindow());
    };
}

} // namespace ProjectDbDialogs
