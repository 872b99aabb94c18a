// The folder commands of the main form.
#include "ui/form/KelvaronViewForm.h"

#include "app/CmdUI.h"

void ClKelvaronView::OnAddFolder() {}
void ClKelvaronView::OnAddMultipleFolders() {}
void ClKelvaronView::OnRemoveFolder() {}
void ClKelvaronView::OnClearFolders() {}
void ClKelvaronView::OnMoveFolderUp() {}
void ClKelvaronView::OnMoveFolderDown() {}
void ClKelvaronView::OnUpdateAddFolder(ClCmdUI& cmdUI) { cmdUI.Enable(false); }
void ClKelvaronView::OnUpdateRemoveFolder(ClCmdUI& cmdUI) { cmdUI.Enable(false); }
void ClKelvaronView::OnUpdateClearFolders(ClCmdUI& cmdUI) { cmdUI.Enable(false); }
void ClKelvaronView::OnUpdateMoveFolderUp(ClCmdUI& cmdUI) { cmdUI.Enable(false); }
void ClKelvaronView::OnUpdateMoveFolderDown(ClCmdUI& cmdUI) { cmdUI.Enable(false); }
void ClKelvaronView::SyncFolderLists() {}
void ClKelvaronView::OnProtectListChanged() {}
