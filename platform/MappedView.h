#pragma once
// A read-only view of part of a file, unmapped when it goes.

#include <cstddef>
#include <cstdint>

class ClMappedView {
public:
    ClMappedView() = default;
    ~ClMappedView() { Unmap(); }
    ClMappedView(const ClMappedView&) = delete;
    ClMappedView& operator=(const ClMappedView&) = delete;

    // Maps `length` bytes of the open file from `offset` (a multiple of the page
    // size), replacing any earlier view. 0, or the errno value of the failure.
    int Map(int fd, std::uint64_t offset, std::size_t length);
    void Unmap();

    const std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};
