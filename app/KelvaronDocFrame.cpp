// The document's life as a file: New and Open reusing the one document,
// saving, and the question before a modified set-up is dropped.

#include "app/KelvaronDoc.h"

#include "app/TextArchive.h"
#include "app/UserInterface.h"
#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"
#include "platform/WholeFile.h"

#include <sstream>

namespace {

// Far beyond any set-up a person makes; a larger file is not a configuration file.
constexpr std::size_t kMaxConfigFileBytes = 16 * 1024 * 1024;

ClFileDialogRequest MakeDocumentRequest(const char* title, const std::string& proposedPath)
{
    ClFileDialogRequest request;
    request.title = title;
    request.defaultExtension = "kvr";
    request.filter = "Kelvaron Files (*.kvr)|*.kvr||";
    request.fileName = GetFileNameFromPath(proposedPath);
    request.initialFolder =
        GetFileFolderPrefix(proposedPath) == proposedPath ? std::string() : GetFileFolderPrefix(proposedPath);
    request.overwritePrompt = true;
    return request;
}

} // namespace

bool ClKelvaronDoc::NewDocumentFile()
{
    if (!SaveModified())
        return false;
    // The new set-up starts from the settings' lists, which are the document's
    // own as they stand: a folder given on the command line stays.
    HandFolderListsToSettings();
    if (!OnNewDocument())
        return false;
    UpdateAllViews(nullptr);
    return true;
}

bool ClKelvaronDoc::OpenDocumentFile(const std::string& path)
{
    return SaveModified() && OnOpenDocument(path);
}

void ClKelvaronDoc::OnFileOpen()
{
    if (const auto path = Ui().AskOpenFileName(MakeDocumentRequest("Open", m_pathName)))
        OpenDocumentFile(*path);
}

void ClKelvaronDoc::OnFileSave()
{
    if (m_pathName.empty())
        SaveWithDialog(GetTitle());
    else
        OnSaveDocument(m_pathName);
}

void ClKelvaronDoc::OnFileSaveAs()
{
    SaveWithDialog(m_pathName.empty() ? GetTitle() : m_pathName);
}

void ClKelvaronDoc::OnFileClose()
{
    if (SaveModified())
        OnCloseDocument();
}

bool ClKelvaronDoc::SaveModified()
{
    // Without a main window nobody is asked, and the answer is No.
    if (!IsModified())
        return true;
    const int answer =
        Ui().MessageBox(FormatText("Save changes to %s?", GetTitle().c_str()), MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDCANCEL)
        return false;
    if (answer != IDYES)
        return true;
    return m_pathName.empty() ? SaveWithDialog(GetTitle()) : OnSaveDocument(m_pathName);
}

bool ClKelvaronDoc::SaveWithDialog(const std::string& proposedPath)
{
    const auto path = Ui().AskSaveFileName(MakeDocumentRequest("Save As", proposedPath));
    return path && OnSaveDocument(*path);
}

bool ClKelvaronDoc::OnOpenDocument(const std::string& path)
{
    // The whole file is read before anything changes, so a file that cannot be
    // read leaves the set-up as it was.
    std::string content;
    int error = 0;
    if (!ReadWholeFile(path, kMaxConfigFileBytes, content, error)) {
        Ui().MessageBox(
            FormatText("Unable to open the configuration file %s.\n%s", path.c_str(), ReadingErrorText(error).c_str()),
            MB_OK);
        return false;
    }
    std::istringstream in(content);
    ClTextArchive archive(in);
    if (!Serialize(archive)) {
        Ui().MessageBox(FormatText("%s is not a Kelvaron set-up file.", path.c_str()), MB_OK | MB_ICONWARNING);
        return false;
    }
    m_pathName = path;
    SetModifiedFlag(false);
    return true;
}

bool ClKelvaronDoc::OnSaveDocument(const std::string& path)
{
    if (const std::string reason = ReasonNotWritable(); !reason.empty()) {
        Ui().MessageBox(FormatText("Unable to save the configuration file %s.\n%s", path.c_str(), reason.c_str()),
                        MB_OK);
        return false;
    }
    std::ostringstream out;
    ClTextArchive archive(out);
    Serialize(archive);
    int error = 0;
    if (!WriteFileReplacing(path, out.str(), error)) {
        // A folder, named pipe or device of that name is never replaced.
        Ui().MessageBox(FormatText("Unable to save the configuration file %s.\n%s", path.c_str(),
                                   ReplacingErrorText(error).c_str()),
                        MB_OK);
        return false;
    }
    m_pathName = path;
    SetModifiedFlag(false);
    return true;
}
