#pragma once
// The program's built-in names and version.

#include <string>

// "1.0.2" padded with blanks to 20 characters, as it is shown and compared.
std::string GetProductVersion();
inline constexpr const char* kProductName = "Kelvaron";
inline constexpr const char* kProductCode = "KELVAR";
inline constexpr const char* kConfigFileVersion = "1.0";
