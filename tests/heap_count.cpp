/*
 * Replaces the program's global operator new with one that counts calls, failed ones included, and
 * gives the running total through HeapAllocations; deletes do not lower it.
 */
#include "tests/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_heapAllocations{0};
}

void* operator new(size_t size) {
    ++g_heapAllocations;
    // malloc(0) may return null, which would look like exhausted memory.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace test_support {

uint64_t HeapAllocations() { return g_heapAllocations; }

}  // namespace test_support
