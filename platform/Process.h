#pragma once
#include <string>
#include <vector>

// Starts a program with the given arguments (no shell, so nothing in them is
// interpreted) and does not wait for it. Returns 0, or the errno of the failure.
int LaunchDetached(const std::vector<std::string>& argv);

// The system's text for an errno value.
std::string SystemErrorText(int error);
