#pragma once
// A size-class slab allocator for components: components made one after another lie next to each
// other in memory, so the tick walk reads them in order instead of chasing scattered allocations.
// Main thread only, like everything that makes or destroys components.
#include <cstddef>

namespace engine::slab {

void* allocate(std::size_t size);
void release(void* p, std::size_t size) noexcept;

}  // namespace engine::slab
