#include "platform/MappedView.h"

#include <cerrno>
#include <sys/mman.h>

int ClMappedView::Map(int fd, std::uint64_t offset, std::size_t length)
{
    Unmap();
    void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(offset));
    if (address == MAP_FAILED)
        return errno;
    // The view is read once from start to end. Each advice is a value of its
    // own, not a flag: or-ing them would give only the second.
    (void)::madvise(address, length, MADV_SEQUENTIAL);
    (void)::madvise(address, length, MADV_WILLNEED);
    m_data = static_cast<const std::uint8_t*>(address);
    m_size = length;
    return 0;
}

void ClMappedView::Unmap()
{
    if (m_data) {
        ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
        m_data = nullptr;
        m_size = 0;
    }
}
