#pragma once
// The application started as the program starts it, without a pause at the
// splash and without the update check, on a settings file in a temporary folder.
// The document reads the one settings object, so the application gets it too,
// fresh for every test.

#include "app/AppSettings.h"
#include "app/KelvaronDoc.h"
#include "app/SettingsSandbox.h"
#include "app/UpdateChecker.h"
#include "ui/app/CommandLineInfo.h"
#include "ui/app/KelvaronApp.h"
#include "ui/frame/MainFrame.h"

#include <QtGlobal>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

inline void InitProgramResources()
{
    Q_INIT_RESOURCE(kelvaron);
}

class StartedApp {
public:
    // `settingsText` is the settings file's "[KELVAR]" section before start-up.
    explicit StartedApp(const std::string& settingsText = "")
    {
        InitProgramResources();
        m_sandbox.Tree().Write("config/Orvantis/Kelvaron.conf", "[KELVAR]\nEnableAutoUpdate=0\n" + settingsText);
        GetAppSettings() = ClAppSettings();
        m_app = std::make_unique<ClKelvaronApp>(GetAppSettings(), m_checker);
        m_app->SetSplashWait(0);
    }

    bool Start(const std::vector<std::string>& arguments = {})
    {
        m_commandLine.ParseCommandLine(arguments);
        return m_app->InitInstance(m_commandLine);
    }

    ClKelvaronApp& App() { return *m_app; }
    ClMainFrame& Frame() { return *m_app->MainFrame(); }
    ClKelvaronDoc& Doc() { return *m_app->Document(); }
    SettingsSandbox& Sandbox() { return m_sandbox; }
    const ClCommandLineInfo& CommandLine() const { return m_commandLine; }

private:
    SettingsSandbox m_sandbox;
    ClUpdateChecker m_checker;
    ClCommandLineInfo m_commandLine;
    std::unique_ptr<ClKelvaronApp> m_app;
};
