#include "engine/core/Slab.h"

#include <array>
#include <new>
#include <vector>

namespace engine::slab {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 512;  // larger components come from the general heap
constexpr std::size_t kChunk = std::size_t{64} * 1024;

struct FreeNode {
  FreeNode* next;
};

struct Pools {
  std::array<FreeNode*, kLargest / kGranule + 1> free{};
  std::array<char*, kLargest / kGranule + 1> cursor{};
  std::array<char*, kLargest / kGranule + 1> end{};
  std::vector<void*> chunks;  // every chunk stays reachable, so leak checkers do not report them
};

// Never destroyed: components of a world that outlives main() must still be able to go back.
Pools& pools() {
  // no reset: memory pools, reused by every world
  static Pools* p = new Pools;
  return *p;
}

std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

}  // namespace

void* allocate(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  Pools& p = pools();
  std::size_t k = classOf(size);
  if (FreeNode* n = p.free[k]) {
    p.free[k] = n->next;
    return n;
  }
  std::size_t bytes = k * kGranule;
  if (p.cursor[k] == nullptr || p.cursor[k] + bytes > p.end[k]) {
    char* chunk = static_cast<char*>(::operator new(kChunk));
    p.chunks.push_back(chunk);
    p.cursor[k] = chunk;
    p.end[k] = chunk + kChunk;
  }
  void* out = p.cursor[k];
  p.cursor[k] += bytes;
  return out;
}

void release(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  if (size > kLargest) {
    ::operator delete(ptr);
    return;
  }
  Pools& p = pools();
  std::size_t k = classOf(size);
  auto* n = static_cast<FreeNode*>(ptr);
  n->next = p.free[k];
  p.free[k] = n;
}

}  // namespace engine::slab
