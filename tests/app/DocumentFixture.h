#pragma once
// A document wired to a scripted user, with the settings file in a temporary
// folder and the settings, filters and report folder back at their defaults.

#include "app/AppSettings.h"
#include "app/DocumentView.h"
#include "app/FileFilterStore.h"
#include "app/KelvaronDoc.h"
#include "support/FileRecord.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempTree.h"
#include "SettingsSandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CountingView : public ClDocumentView {
public:
    void OnUpdate(ClDocumentView*, long, void*) override { ++updates; }
    int updates = 0;
};

class DocumentFixture : public ::testing::Test {
protected:
    DocumentFixture()
    {
        GetAppSettings() = ClAppSettings();
        SettingsSandbox::Bind(GetAppSettings());
        GetAppSettings().SetReportDir(tree.Folder() + "reports/");
        GetFileFilterStore() = ClFileFilterStore();
        GetFileFilterStore().ResetToDefaults();
        doc.SetMainWindow(&ui);
        doc.AddView(&view);
    }

    // A result record for a real file as the scan would see it (a missing path
    // has only its path).
    ClFileInfo& AddRecord(const std::string& path, int group = 1, bool checked = false)
    {
        auto record = RecordOfPath(path);
        record->m_group = group;
        record->m_checked = checked;
        doc.m_engine.m_results.push_back(std::move(record));
        return *doc.m_engine.m_results.back();
    }

    std::vector<std::string> ResultPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& record : doc.m_engine.m_results)
            paths.push_back(record->GetPath());
        return paths;
    }

    SettingsSandbox sandbox;
    TempTree tree;
    ScriptedUserInterface ui;
    CountingView view;
    // Last, so that it goes first: its worker is joined while the target lives.
    ClKelvaronDoc doc;
};
