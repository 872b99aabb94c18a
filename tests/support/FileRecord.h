#pragma once
// Records of real files made as the walk makes them: the file read through
// ReadEntry now, the record built by the walk's own builder.

#include "engine/FileInfo.h"
#include "platform/DirectoryReader.h"
#include "platform/FilePath.h"

#include <memory>
#include <string>

// The walk's record of what is at `path` now, under the path as written; null
// when nothing the walk would look at is there (a missing path, a link, a device).
inline std::unique_ptr<ClFileInfo> RecordOfFile(const std::string& path)
{
    auto entry = ReadEntry(path);
    if (!entry)
        return nullptr;
    // The name as the caller spelled it, so that the record keeps the path given
    // (a folder's closing "/" included).
    entry->name = NamePart(path);
    const std::string folder = FolderPart(path);
    return MakeWalkedFileRecord(folder.empty() ? nullptr : std::make_shared<const std::string>(folder), *entry);
}

// As RecordOfFile, but nothing at the path gives a record of the path alone, as
// of a file that went after the walk.
inline std::unique_ptr<ClFileInfo> RecordOfPath(const std::string& path)
{
    if (auto record = RecordOfFile(path))
        return record;
    auto record = std::make_unique<ClFileInfo>();
    record->SetPath(path);
    return record;
}
