// The program: the command line read from the system's own bytes, the Qt
// application, and the application object that starts and ends everything.

#include "app/AppSettings.h"
#include "app/UpdateChecker.h"
#include "ui/app/CommandLineInfo.h"
#include "ui/app/KelvaronApp.h"

#include <QApplication>

#include <clocale>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Before Qt decodes them: a folder whose name is not UTF-8 is still found.
    ClCommandLineInfo commandLine;
    commandLine.ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));

    QApplication application(argc, argv);
    // The pictures live in a static library: registered by name.
    Q_INIT_RESOURCE(kelvaron);
    // Qt takes the whole locale from the environment; the program's numbers
    // and reports keep "." as their decimal point, dates follow the user.
    std::setlocale(LC_NUMERIC, "C");

    // The one application object. It lives in main rather than as a static:
    // its windows need the QApplication above, and must go before it.
    ClKelvaronApp theApp(GetAppSettings(), GetUpdateChecker());
    if (!theApp.InitInstance(commandLine)) {
        theApp.ExitInstance();
        return 1;
    }
    QApplication::exec();
    return theApp.ExitInstance();
}
