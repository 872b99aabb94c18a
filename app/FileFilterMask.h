#pragma once
// A named list of wildcard masks ("Music Files": "*.MP3;*.WAV;...") with a
// selected flag. Only selected filters take part in a scan.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The masks of a filter's text: the pieces between ";" separators, each
// trimmed, empty pieces dropped; repeats are kept.
std::vector<std::string> SplitMasks(std::string_view filterText);

class ClFileFilterMask {
public:
    // Empty name, no masks, not selected.
    ClFileFilterMask() = default;
    // The masks come from the filter text, split as SetFilters splits it.
    ClFileFilterMask(const std::string& name, const std::string& filterText, bool selected);

    void SetName(const std::string& name) { m_name = name; }
    std::string GetName() const { return m_name; }

    // Replaces the masks by the pieces of `text` between ";" separators, each
    // trimmed; empty pieces and pieces already present (in any case) are dropped.
    void SetFilters(const std::string& text);
    // The masks joined by ";" without blanks; empty when there are none.
    std::string GetFilters() const;

    // Appends the mask as it is, unless an equal one (trimmed, any case) is present.
    void AddMask(const std::string& mask);
    // Index of the first mask equal to `mask` (both trimmed, any case), else -1.
    int FindMask(const std::string& mask) const;
    bool HasMask(const std::string& mask) const { return FindMask(mask) != -1; }
    // The mask at `index`; empty when the index is out of range.
    std::string GetMaskAt(int index) const;
    int GetMaskCount() const { return static_cast<int>(m_masks.size()); }

    // True when one of the masks is "*.*", "*", "*." or ".*".
    bool IsAnyFileMask() const;

    // Read and written directly by the filter dialog and the settings writers.
    bool m_selected = false;

private:
    std::string m_name;
    std::vector<std::string> m_masks;
    // Each mask, trimmed and in lower case, to its index: finding a mask never
    // walks the list, so a text of many thousand masks is split at once.
    std::unordered_map<std::string, int> m_maskIndex;
};
