#pragma once
// The three folder pages of the main form: include, exclude and protect.

#include <QTabWidget>

#include <string>
#include <vector>

class CLocationsTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    explicit CLocationsTabCtrl(QWidget* parent = nullptr);

    void CreatePages();
    // Refills the three lists: the include and exclude folders, and the protect
    // page's check list of all protected folders with the checked ones ticked.
    void FillLists(const std::vector<std::string>& include, const std::vector<std::string>& exclude,
                   const std::vector<std::string>& checked, const std::vector<std::string>& all);
    void CollectLists(std::vector<std::string>& include, std::vector<std::string>& exclude,
                      std::vector<std::string>& protect) const;
    // Locks or unlocks the pages by the engine's run state.
    void SetScanning(int state);
};
