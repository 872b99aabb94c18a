#pragma once
// Points the user's settings file at a temporary configuration folder for the
// life of the object, so a test never touches the real one: the configuration
// folder the program reads, and QSettings' own for a test that reads the file
// as QSettings does.

#include "app/AppSettings.h"
#include "app/ProductInfo.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <optional>

#include <string>

class SettingsSandbox {
public:
    SettingsSandbox() { PointSettingsAt(QString::fromStdString(ConfigFolder())); }
    ~SettingsSandbox()
    {
        m_configHome.reset();
        PointSettingsAt(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    std::string ConfigFolder() const { return m_tree.PathOf("config"); }
    std::string SettingsFile() const { return ConfigFolder() + "/Orvantis/Kelvaron.conf"; }
    TempTree& Tree() { return m_tree; }

    // Settings with their defaults, bound to the program's own section.
    static void Bind(ClAppSettings& settings) { settings.SetProfileInfo(kProductCode); }

private:
    static void PointSettingsAt(const QString& folder)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }

    TempTree m_tree;
    std::optional<ScopedEnvironment> m_configHome{std::in_place, "XDG_CONFIG_HOME", m_tree.PathOf("config")};
};
