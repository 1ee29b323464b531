#pragma once
#include <cstddef>
#include <memory>

// Fresh memory for the large arrays of one model, taken from a single anonymous mapping that the
// kernel is asked to back with 2 MB pages, and handed out front to back. Mapping fresh memory 4 KB
// at a time costs a page fault (or a populating step) per page, which on a virtual machine is many
// times dearer than filling the page; with 2 MB pages the same memory takes a few hundred times
// fewer. Where the kernel has no such pages, each allocation is populated in one call instead
// (as Prefault does).
//
// The arena is shared: arrays taken from it keep it alive (shared_ptr aliasing), and the mapping
// goes when the last of them does. Not thread-safe; one loader fills it.
class PageArena
{
public:
    // Reserves address space for `capacity` bytes (nothing is backed until written). Null when the
    // address space cannot be reserved.
    static std::shared_ptr<PageArena> create(std::size_t capacity);

    ~PageArena();
    PageArena(const PageArena&) = delete;
    PageArena& operator=(const PageArena&) = delete;

    // `bytes` bytes aligned to `alignment` (a power of two up to 4096), or null when they do not
    // fit.
    void* allocate(std::size_t bytes, std::size_t alignment);
    // Gives back the address space after the last allocation (whole 4 KB pages).
    void trim();

    std::size_t used() const { return m_used; }
    std::size_t capacity() const { return m_mapped; }

private:
    PageArena(char* base, std::size_t mapped, bool hugePages);

    char* m_base;
    std::size_t m_mapped;
    std::size_t m_used = 0;
    bool m_hugePages;
};
