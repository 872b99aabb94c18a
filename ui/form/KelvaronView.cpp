#include "ui/form/KelvaronViewForm.h"

#include "app/KelvaronDoc.h"

ClKelvaronView::ClKelvaronView(ClKelvaronDoc& doc, ClAppSettings& settings, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_settings(settings), m_form(std::make_unique<Form>())
{
}

ClKelvaronView::~ClKelvaronView() = default;

void ClKelvaronView::OnUpdate(ClDocumentView*, long, void*) {}
void ClKelvaronView::OnScanStatistics(const ClScanStatistics&) {}
void ClKelvaronView::OnIdleUpdateCmdUI() {}
bool ClKelvaronView::OnCommand(unsigned) { return false; }
bool ClKelvaronView::OnUpdateCommand(ClCmdUI&) { return false; }
