/*
 * Reads the bound input stream one line per call and strips a trailing carriage return.
 */
#include "app/TextArchive.h"

bool ClTextArchive::ReadString(std::string& line)
{
    if (!std::getline(*m_in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
