#include "app/AutoSelectionData.h"

ClAutoSelectionRules GetDefaultAutoSelectionRules()
{
    return {
        {kAutoSelModified, true, 0, 1},
        {kAutoSelName, true, 0, 1},
        {kAutoSelPath, true, 0, 1},
    };
}
