/*
 * Keeps the program's include and exclude filter lists, plus default lists built from a fixed
 * table, and merges the selected filters' masks for a scan. SelectedMasks funnels every mask query
 * through one ClFileFilterMask, so case-blind de-duplication happens in one place. The single
 * store lives in a function-local static.
 */
#include "app/FileFilterStore.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// More filters than anyone keeps in a list; a stored count above it is not believed.
constexpr int kLongestBelievedFilterList = 10000;

struct DefaultFilter {
    const char* name;
    const char* filterText;
};

// The first filter ("Any File") is only an include default, and the only one selected.
constexpr std::array<DefaultFilter, 10> kDefaultFilters = {{
    {"Any File", "*"},
    {"Adobe Acrobat Files", "*.PDF"},
    {"Archive Files",
     "*.7Z;*.ACE;*.ALZ;*.ARC;*.ARJ;*.BZ2;*.BZ2;*.CAB;*.JAR;*.LZH;*.PAK;*.RAR;*.AT3;*.TGZ;*.TAR;*.GZ;*.UHA;*.ZIP"},
    {"MS Office Files",
     "*.MDB;*.ADP;*.MDA;*.MDE;*.ADE;*.XL;*.XLA;*.XLS*;*.XLT;*.XLM;*.XLC;*.XLW;*.PPS;*.PPT*;*.DOC*;*.WRI"},
    {"Music Files", "*.M4A;*.MP4;*.M4P;*.AAC;*.AIFF;*.APE;*.AU;*.FLAC;*.MID;*.MP3;*.OGG;*.RAW;*.WAV;*.WMA"},
    {"Open Office Files", "*.ODT;*.ODS;*.ODG;*.ODP;*.ODM;*.ODF"},
    {"Photo Images",
     "*.BMP;*.GIF;*.ICO;*.JNG;*.JPG;*.JPEG;*.JPE;*.JP2;*.JPC;*.J2K;*.PNG;*.TIF;*.TIFF;*.EPS;*.CLP;*.CRW;*.CR2;"
     "*.DCX;*.EXR;*.KDC;*.PCX;*.PSD;*.RAW;*.SFW;*.WMF"},
    {"Text Files", "*.TXT;*.RTF"},
    {"Video Files", "*.3GP;*.SWF;*.FLA;*.FLV;*.MKV;*.MPEG;*.MPG;*.M1V;*.MP2;*.MPA;*.MPE;*.MOV;*.AVI;*.WMV;*.DIVX"},
    {"Web Files", "*.ASP;*.CSS;*.HTML;*.HTM;*.PHP;*.XHTML;*.JS"},
}};

// The selected filters' masks, in list order, each once whatever its case.
ClFileFilterMask SelectedMasks(const ClFileFilterList& filters)
{
    // The joined filter drops repeats through AddMask: "*.RAW" is in both Music Files and Photo
    // Images, and with both selected it appears once, at Music Files' place.
    ClFileFilterMask joined;
    for (const ClFileFilterMask& filter : filters) {
        if (!filter.m_selected)
            continue;
        for (int index = 0; index < filter.GetMaskCount(); ++index)
            joined.AddMask(filter.GetMaskAt(index));
    }
    return joined;
}

void CopyMasks(const ClFileFilterMask& from, std::vector<std::string>& masks)
{
    masks.clear();
    for (int index = 0; index < from.GetMaskCount(); ++index)
        masks.push_back(from.GetMaskAt(index));
}

} // namespace

void DeleteAllFilters(ClFileFilterList& list)
{
    // Swapping with an empty temporary hands the old buffer to the temporary, which frees it at
    // the end of the statement; clear() alone would keep the capacity.
    ClFileFilterList().swap(list);
}

std::vector<int> FilterIndicesToRead(int count, const std::vector<int>& stored)
{
    // For example, count 50000 with stored {0, 3, 70000} yields {0, 3}, the stored indices below
    // the count. Count 3 yields {0, 1, 2} whatever is stored, and a negative count yields nothing.
    if (count > kLongestBelievedFilterList)
        return {stored.begin(), std::lower_bound(stored.begin(), stored.end(), count)};
    std::vector<int> indices(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

ClFileFilterStore::ClFileFilterStore()
{
    // Row 0 goes only to the include defaults and is the only one built selected; rows 1 to 9 go
    // to both lists, unselected.
    const DefaultFilter& anyFile = kDefaultFilters.front();
    m_defaultIncludeFilters.emplace_back(anyFile.name, anyFile.filterText, true);
    for (std::size_t row = 1; row < kDefaultFilters.size(); ++row) {
        const DefaultFilter& filter = kDefaultFilters[row];
        m_defaultIncludeFilters.emplace_back(filter.name, filter.filterText, false);
        m_defaultExcludeFilters.emplace_back(filter.name, filter.filterText, false);
    }
}

void ClFileFilterStore::ResetToDefaults()
{
    // The lists are freed first so their old capacity is released before the copies are made.
    DeleteAllFilters(m_includeFilters);
    DeleteAllFilters(m_excludeFilters);
    m_includeFilters = m_defaultIncludeFilters;
    m_excludeFilters = m_defaultExcludeFilters;
}

void ClFileFilterStore::AddIncludeFilter(const std::string& name, const std::string& filterText, bool selected)
{
    m_includeFilters.emplace_back(name, filterText, selected);
}

void ClFileFilterStore::AddExcludeFilter(const std::string& name, const std::string& filterText, bool selected)
{
    m_excludeFilters.emplace_back(name, filterText, selected);
}

std::string ClFileFilterStore::GetIncludeMaskText() const
{
    return SelectedMasks(m_includeFilters).GetFilters();
}

std::string ClFileFilterStore::GetExcludeMaskText() const
{
    return SelectedMasks(m_excludeFilters).GetFilters();
}

void ClFileFilterStore::GetIncludeMasks(std::vector<std::string>& masks) const
{
    CopyMasks(SelectedMasks(m_includeFilters), masks);
}

void ClFileFilterStore::GetExcludeMasks(std::vector<std::string>& masks) const
{
    CopyMasks(SelectedMasks(m_excludeFilters), masks);
}

ClFileFilterStore& GetFileFilterStore()
{
    // Built on the first call; the C++ standard makes that initialisation thread-safe.
    static ClFileFilterStore store;
    return store;
}
