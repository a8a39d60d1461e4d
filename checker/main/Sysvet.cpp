/*
 * Starts the checker: the window is shown first, then the settings-file warning, then the event
 * loop runs.
 */
#include "checker/CheckSettings.h"
#include "checker/Form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sysvet"));
    Form1 window(CheckSettings::FromProgram());
    window.show();
    window.ShowSettingsFileWarning();
    return app.exec();
}
