#include "shell/Memory.h"

#include <cstdint>
#include <cstdlib>
#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

void SetUpMemory()
{
#if defined(__GLIBC__) && defined(__linux__)
    constexpr uintptr_t MB = uintptr_t(1) << 20, LargePage = 2 * MB;
    // Given back at once, freed memory is taken from the system again by the next print,
    // a page at a time. Blocks under 32 MB come from the heap, and up to 128 MB freed at
    // its top stay.
    mallopt(M_MMAP_THRESHOLD, int(32 * MB));
    mallopt(M_TRIM_THRESHOLD, int(128 * MB));
    // Each new page costs a fault, on a virtual machine over ten microseconds: a print's
    // first tens of megabytes cost more than its own work. The heap grows by 96 MB now and
    // at each step, and asks for 2 MB pages there: one fault each.
    mallopt(M_TOP_PAD, int(96 * MB));
    void *block = std::malloc(MB);
    const uintptr_t from = (uintptr_t(block) + LargePage - 1) & ~(LargePage - 1);
    const uintptr_t to = uintptr_t(sbrk(0)) & ~(LargePage - 1);
    std::free(block);
    // Only within the heap (a block from elsewhere, say under a memory checker, lies
    // above it). A hint: a system without large pages refuses it and nothing changes.
    if (uintptr_t(block) < to && from < to)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#endif
}
