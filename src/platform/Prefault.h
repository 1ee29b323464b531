#pragma once
#include <cstddef>

// Asks the kernel to back a freshly allocated block with memory in one call, before the program
// writes it. Touching new memory page by page costs one page fault per 4 KB, which under
// virtualisation is many times dearer than the writing itself; populating in one call is several
// times cheaper. Only blocks of at least minimumBytes are worth the call. Does nothing (and fails
// silently) where the kernel cannot do it; the memory is then faulted in as usual.
namespace Prefault {

constexpr std::size_t minimumBytes = 64 * 1024;

void forWrite(void* data, std::size_t bytes);

} // namespace Prefault
