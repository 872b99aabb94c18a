#pragma once
// Text between the program's bytes and Qt's strings. Below the window the
// program keeps names, paths and messages as bytes: UTF-8, and a path exactly
// as the file system names it. Qt names files the same way on Linux (its
// local eight-bit encoding is UTF-8 there), so one pair serves text and paths.
// Bytes that are not UTF-8 show as replacement characters; a path that must
// keep every byte is passed on as bytes, never through a QString: test it
// with IsUtf8 (engine/TextHelpers.h) first.

#include <QString>

#include <string>
#include <string_view>

QString TextFromBytes(std::string_view bytes);
std::string BytesFromText(const QString& text);
