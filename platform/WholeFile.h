#pragma once
// Reading and writing a file as a whole, as a document or settings file is.

#include <cstddef>
#include <string>

// Reads a regular file of at most `maxBytes` bytes into `content`. Anything else
// (missing, unreadable, a folder, a pipe or device, a larger file) gives false and
// the errno that says why (EFBIG for a file over the limit).
// A pipe or device (also behind a link) gives EINVAL and is never read, nor a
// device opened.
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& content, int& error);

// Why a name that belongs to a folder, a named pipe or a device is no file to
// read or write, as one clause without its full stop.
std::string NotAFileText();

// What to tell the user when ReadWholeFile failed with `error`: for a folder,
// a named pipe or a device that the name is not a file, as a save says it;
// else the system's text.
std::string ReadingErrorText(int error);

// Replaces the file with `content` so that it is never seen half-written: the
// bytes go to a new file beside it, reach the disk, and the new file is renamed
// over the old one. An existing file's permissions are kept, and a symbolic
// link is written through and stays: the file at the end of its chain gets the
// content, and is made there when it is missing (its folder is not made: that
// gives ENOENT; a chain that circles gives ELOOP). A name that belongs to
// anything but a regular file (a folder, a named pipe, a device, or a link to
// one) is never replaced: that gives EEXIST. On failure the old file stays as
// it was and `error` holds the errno.
bool WriteFileReplacing(const std::string& path, const std::string& content, int& error);

// What to tell the user when WriteFileReplacing failed with `error`: for EEXIST
// that the name is taken by something that is not a file, else the system's text.
std::string ReplacingErrorText(int error);
