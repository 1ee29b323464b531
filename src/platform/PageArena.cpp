/*
 * Reserves one anonymous mapping with a 2 MB-aligned start and hands it out front to back by
 * moving an offset. create settles once whether huge pages were requested; allocate reads that
 * and, when they were not, populates each block as it is handed out. trim cuts the mapping just
 * past the offset, so it belongs after the last allocation: later requests only get what is left
 * of the final 4 KB page.
 */
#include "platform/PageArena.h"

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <string>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

constexpr std::size_t kSmallPage = 4096;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

// Whether the kernel may back a mapping that asks for it with 2 MB pages.
bool hugePagesOffered()
{
    static const bool offered = [] {
        std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string line;
        std::getline(in, line);
        // "always [madvise] never": the selected mode is in brackets.
        return line.find("[always]") != std::string::npos || line.find("[madvise]") != std::string::npos;
    }();
    return offered;
}

} // namespace

std::shared_ptr<PageArena> PageArena::create(std::size_t capacity)
{
    // The 1 TiB ceiling also keeps the rounding and the extra huge page below from overflowing.
    if (capacity == 0 || capacity > (std::size_t(1) << 40))
        return nullptr;
    const std::size_t wanted = roundUp(capacity, kHugePage);
    // Map a huge page more, then cut the mapping down to a 2 MB-aligned start.
    const std::size_t reserve = wanted + kHugePage;
    void* raw = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    char* const start = static_cast<char*>(raw);
    // With a 4 MB request mapped at 5 MB, base becomes 6 MB: the 1 MB head and the 1 MB tail go
    // back and 6 to 10 MB stays.
    char* const base = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
    const std::size_t head = std::size_t(base - start);
    if (head > 0)
        munmap(start, head);
    const std::size_t tail = reserve - head - wanted;
    if (tail > 0)
        munmap(base + wanted, tail);

    const bool huge = hugePagesOffered() && madvise(base, wanted, MADV_HUGEPAGE) == 0;
    return std::shared_ptr<PageArena>(new PageArena(base, wanted, huge));
}

PageArena::PageArena(char* base, std::size_t mapped, bool hugePages)
    : m_base(base), m_mapped(mapped), m_hugePages(hugePages)
{
}

PageArena::~PageArena()
{
    if (m_mapped > 0)
        munmap(m_base, m_mapped);
}

void* PageArena::allocate(std::size_t bytes, std::size_t alignment)
{
    // Aligning the offset aligns the address only because the base is itself aligned beyond 4096.
    if (alignment == 0 || alignment > kSmallPage || (alignment & (alignment - 1)) != 0)
        return nullptr;
    const std::size_t at = roundUp(m_used, alignment);
    // Compared by subtraction, since at + bytes could wrap for a huge request.
    if (at > m_mapped || bytes > m_mapped - at)
        return nullptr;
    m_used = at + bytes;
    char* p = m_base + at;
    if (!m_hugePages && bytes > 0) {
        // Whole pages inside the block are populated in one call.
        const std::uintptr_t begin = roundUp(reinterpret_cast<std::uintptr_t>(p), kSmallPage);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~std::uintptr_t(kSmallPage - 1);
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
    return p;
}

void PageArena::trim()
{
    // With nothing allocated this unmaps everything and leaves m_mapped at 0, which the destructor
    // checks for.
    const std::size_t keep = roundUp(m_used, kSmallPage);
    if (keep < m_mapped) {
        munmap(m_base + keep, m_mapped - keep);
        m_mapped = keep;
    }
}
