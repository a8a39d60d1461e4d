/*
 * Brings the program up and runs it. StartUp makes the shared objects, reads the beta flag, tests
 * Windows Script, loads the capitalization exceptions and then creates and shows the main window;
 * a null result means start-up was given up, and Main turns it into exit code 1. The self-test and
 * the messages of these steps go through replaceable hooks. A QApplication must exist before Main
 * is called.
 */
#include "app/Module1Main.h"

#include "tools/common/Module1Help.h"
#include "app/ScriptSelfTest.h"
#include "app/frmMain.h"
#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Capitalize.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/ProgramFolders.h"
#include "platform/image/CImageUtility.h"
#include "projectdb/Arbo_Utilities.h"
#include "projectdb/dialogs/ProjectDbDialogs.h"
#include "settings/Preferences.h"
#include "settings/ProgramIniFile.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/UtilityWidgets.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace Module1
{

namespace
{

StartUpHooks defaultHooks()
{
    StartUpHooks hooks;
    hooks.OpenPage = [](const QString& page) { Utility::ShellOpen(page, QString()); };
    hooks.Warning = [](const QString& title, const QString& text) {
        QMessageBox::warning(nullptr, title, text);
    };
    hooks.SelfTest = [] { return Arbo_Utilities::WindowsScriptWorks(); };
    hooks.ShowModal = [](QDialog& dialog) { dialog.exec(); };
    return hooks;
}

} // namespace

StartUpHooks& Hooks()
{
    // Built on first use and returned by reference, so a caller can replace single hooks;
    // ResetHooks puts the defaults back.
    static StartUpHooks hooks = defaultHooks();
    return hooks;
}

void ResetHooks()
{
    Hooks() = defaultHooks();
}

bool ReadBetaFlag()
{
    // Any non-empty value switches the flag on, even "0".
    return !Preferences::GetIniString(ProgramIniFile::Path(), ProgramIniFile::AdvancedSection,
                                      ProgramIniFile::BetaForVersionKey, QString())
                .isEmpty();
}

bool CheckWindowsScript()
{
    if (Hooks().SelfTest())
        return true;
    Hooks().OpenPage(LocalHelpPath(QStringLiteral("windowsscript.htm")));
    Hooks().Warning(QStringLiteral("Windows Script Error"),
                    QStringLiteral("The Windows Script subsystem is not working properly. ") +
                        QStringLiteral("A browser window will open when you click OK. Please follow the "
                                       "directions on that page to correct the problem."));
    return false;
}

std::unique_ptr<frmMain> StartUp(const QStringList& arguments)
{
    // The program-wide objects every subsystem reaches, made before anything
    // uses them.
    Module1::FileSystem();
    Module1::Strings();
    Module1::ImageUtility();

    // Set before the window exists, because HelpTarget reads it to choose between local and web
    // pages.
    IsBeta = ReadBetaFlag();
    if (!CheckWindowsScript())
        return nullptr;

    Arbo_Utilities::ExclusionMode = 4;
    Capitalize::InitCharClasses();
    // The five lists share one handler: the first ArbouError skips the remaining lists, shows its
    // description and ends start-up before a window is made.
    try {
        Capitalize::LoadExceptions(Capitalize::SurnameExceptions, QStringLiteral("surnames"));
        Capitalize::LoadExceptions(Capitalize::GivenNameExceptions, QStringLiteral("givnames"));
        Capitalize::LoadExceptions(Capitalize::TitleExceptions, QStringLiteral("titles"));
        Capitalize::LoadExceptions(Capitalize::SuffixExceptions, QStringLiteral("suffixes"));
        Capitalize::LoadExceptions(Capitalize::PlaceExceptions, QStringLiteral("places"));
    } catch (const ArbouError& error) {
        Hooks().Warning(ProgramTitle(), error.description());
        return nullptr;
    }

    ProjectDbDialogs::Install();
    auto window = std::make_unique<frmMain>(arguments);
    window->Form_Load();
    window->show();
    // Comes after show, so the warning has a visible window as its parent.
    Module1::ShowSettingsFileWarning(window->Questions(), window.get());
    return window;
}

int Main(const QStringList& arguments)
{
    // Held here so that the window outlives the event loop and is destroyed when Main returns.
    std::unique_ptr<frmMain> window = StartUp(arguments);
    if (!window)
        return 1;
    return QApplication::exec();
}

} // namespace Module1
