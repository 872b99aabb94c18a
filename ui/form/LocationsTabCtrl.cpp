#include "ui/form/LocationsTabCtrl.h"

CLocationsTabCtrl::CLocationsTabCtrl(QWidget* parent) : QTabWidget(parent) {}

void CLocationsTabCtrl::CreatePages() {}

void CLocationsTabCtrl::FillLists(const std::vector<std::string>&, const std::vector<std::string>&,
                                  const std::vector<std::string>&, const std::vector<std::string>&)
{
}

void CLocationsTabCtrl::CollectLists(std::vector<std::string>&, std::vector<std::string>&,
                                     std::vector<std::string>&) const
{
}

void CLocationsTabCtrl::SetScanning(int) {}
