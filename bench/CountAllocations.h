#pragma once
// Counts every allocation of the benchmark program that includes it (in its one source file),
// so a benchmark can report the allocations of the work it times through gAllocations.
// GCC takes the malloc/free pairing below for a mismatch once it inlines them into callers;
// they do match.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
