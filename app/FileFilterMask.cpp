/*
 * Splits a filter's text into masks and keeps them in a ClFileFilterMask whose list and lower-case
 * index are rebuilt together, so look-ups and duplicate checks never walk the list.
 */
#include "app/FileFilterMask.h"

#include "app/StringTokenizer.h"
#include "engine/TextHelpers.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Masks are equal when they are, trimmed, equal without regard to case.
std::string MaskKey(const std::string& mask)
{
    return ToLowerAscii(Trim(mask));
}

} // namespace

std::vector<std::string> SplitMasks(std::string_view filterText)
{
    std::vector<std::string> masks;
    ClStringTokenizer pieces(std::string(filterText), ";", false);
    while (pieces.HasMoreTokens()) {
        std::string mask = Trim(pieces.NextToken());
        // Blank pieces, as in "*.TXT;;  ;*.RTF", are dropped here; repeats stay for the caller to
        // keep or drop.
        if (!mask.empty())
            masks.push_back(std::move(mask));
    }
    return masks;
}

ClFileFilterMask::ClFileFilterMask(const std::string& name, const std::string& filterText, bool selected)
    : m_selected(selected), m_name(name)
{
    SetFilters(filterText);
}

void ClFileFilterMask::SetFilters(const std::string& text)
{
    m_masks.clear();
    // Both containers are cleared together so that every index stored in m_maskIndex points into
    // m_masks.
    m_maskIndex.clear();
    for (const std::string& mask : SplitMasks(text))
        AddMask(mask);
}

std::string ClFileFilterMask::GetFilters() const
{
    return JoinTexts(m_masks, ";");
}

void ClFileFilterMask::AddMask(const std::string& mask)
{
    // The index recorded is the count before the push, which is where the mask lands. For "*.txt"
    // after "*.TXT", emplace fails and the list keeps "*.TXT".
    if (m_maskIndex.emplace(MaskKey(mask), GetMaskCount()).second)
        m_masks.push_back(mask);
}

int ClFileFilterMask::FindMask(const std::string& mask) const
{
    const auto found = m_maskIndex.find(MaskKey(mask));
    return found == m_maskIndex.end() ? -1 : found->second;
}

std::string ClFileFilterMask::GetMaskAt(int index) const
{
    if (index < 0 || index >= GetMaskCount())
        return {};
    return m_masks[static_cast<std::size_t>(index)];
}

bool ClFileFilterMask::IsAnyFileMask() const
{
    static constexpr std::array<std::string_view, 4> kAnyFileMasks = {"*.*", "*", "*.", ".*"};
    return std::any_of(m_masks.begin(), m_masks.end(), [](const std::string& mask) {
        // Masks added through AddMask are kept as given, not trimmed, so each is trimmed again
        // before the case-blind compare.
        const std::string trimmed = Trim(mask);
        return std::any_of(kAnyFileMasks.begin(), kAnyFileMasks.end(),
                           [&](std::string_view any) { return EqualsNoCase(trimmed, any); });
    });
}
