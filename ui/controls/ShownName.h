#pragma once
// A file system name as one line of text for the user: the bytes read as UTF-8
// (bytes that are not show as replacement characters) and every line break
// shown as "↵", so a name holding one still reads whole on a single line.

#include <QString>

#include <string>

QString ShownName(const std::string& bytes);
