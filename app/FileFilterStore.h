#pragma once
// The program's one store of file-mask filters: the user's include and exclude
// lists and the built-in default lists they are reset to.

#include "app/FileFilterMask.h"

#include <string>
#include <vector>

// A list owns its filters; a filter belongs to exactly one list.
using ClFileFilterList = std::vector<ClFileFilterMask>;

// Empties the list and frees its storage.
void DeleteAllFilters(ClFileFilterList& list);

// Which items of a stored filter list to read, ascending, given the count stored
// with it and the indices that hold an item (ascending). Every index below the
// count: one without an item becomes a filter with an empty name, no masks and
// no selection. A count beyond any list a user keeps (more than ten thousand)
// is taken as damage, not as a length: then only the items present below it.
std::vector<int> FilterIndicesToRead(int count, const std::vector<int>& stored);

class ClFileFilterStore {
public:
    // Builds the default lists; the include and exclude lists start empty.
    ClFileFilterStore();

    // Include and exclude lists := copies of the default lists.
    void ResetToDefaults();

    // Append a filter as given: empty or repeated names are accepted.
    void AddIncludeFilter(const std::string& name, const std::string& filterText, bool selected);
    void AddExcludeFilter(const std::string& name, const std::string& filterText, bool selected);

    // The masks of the selected filters, in list order, each once (any case),
    // joined by ";".
    std::string GetIncludeMaskText() const;
    std::string GetExcludeMaskText() const;
    // The same masks, one per element; the former contents of `masks` are removed.
    void GetIncludeMasks(std::vector<std::string>& masks) const;
    void GetExcludeMasks(std::vector<std::string>& masks) const;

    // The built-in lists: ten include filters ("Any File" selected) and the nine
    // that follow "Any File" as exclude filters. They never change.
    const ClFileFilterList& GetDefaultIncludeFilters() const { return m_defaultIncludeFilters; }
    const ClFileFilterList& GetDefaultExcludeFilters() const { return m_defaultExcludeFilters; }

    // The user's lists, replaced as wholes by the settings, the configuration
    // file and the filter dialog.
    ClFileFilterList m_includeFilters;
    ClFileFilterList m_excludeFilters;

private:
    ClFileFilterList m_defaultIncludeFilters;
    ClFileFilterList m_defaultExcludeFilters;
};

// The one store, built on first use and destroyed at exit.
ClFileFilterStore& GetFileFilterStore();
