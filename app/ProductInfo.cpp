/*
 * Makes the program's version text at a fixed width.
 */
#include "app/ProductInfo.h"

std::string GetProductVersion()
{
    std::string version = "1.0.2";
    // resize also cuts off anything past twenty characters.
    version.resize(20, ' ');
    return version;
}
