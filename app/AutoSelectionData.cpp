/*
 * Builds the three default rules, each keeping option A.
 */
#include "app/AutoSelectionData.h"

ClAutoSelectionRules GetDefaultAutoSelectionRules()
{
    return {
        {kAutoSelModified, 1, 0, 1},
        {kAutoSelName, 1, 0, 1},
        {kAutoSelPath, 1, 0, 1},
    };
}
