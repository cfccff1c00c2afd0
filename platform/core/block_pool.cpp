#include "platform/core/block_pool.h"

#include <mutex>
#include <new>
#include <vector>

namespace plat {
namespace {

constexpr std::size_t kStep = 16;  // alignof(std::max_align_t)
constexpr std::size_t kLargest = 512;
constexpr std::size_t kClasses = kLargest / kStep;
constexpr std::size_t kSlab = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Nothing to destroy at a thread's end: a block may still be given back after that (an object
// that outlives the thread that made it), and the slabs are never freed.
struct Pool {
    FreeBlock* free[kClasses] = {};
    char* slab = nullptr;
    std::size_t slabLeft = 0;
};

Pool& pool() {
    static thread_local Pool p;
    return p;
}

// Every slab, so that what the pools hold is never taken for a leak.
char* newSlab() {
    static std::mutex m;
    static auto* all = new std::vector<char*>();
    auto* slab = static_cast<char*>(::operator new(kSlab));
    std::lock_guard lock(m);
    all->push_back(slab);
    return slab;
}

std::size_t classOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

// Under AddressSanitizer every block goes to the general allocator, which then sees every use
// of a node or component after its end.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

}  // namespace

void* BlockPool::take(std::size_t size) {
    if (size == 0) size = 1;
    if (!kPooled || size > kLargest) return ::operator new(size);
    Pool& p = pool();
    const std::size_t c = classOf(size);
    if (FreeBlock* b = p.free[c]) {
        p.free[c] = b->next;
        return b;
    }
    const std::size_t bytes = (c + 1) * kStep;
    if (p.slabLeft < bytes) {
        p.slab = newSlab();
        p.slabLeft = kSlab;
    }
    void* b = p.slab;
    p.slab += bytes;
    p.slabLeft -= bytes;
    return b;
}

void BlockPool::give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (!kPooled || size > kLargest) {
        ::operator delete(block);
        return;
    }
    Pool& p = pool();
    const std::size_t c = classOf(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[c];
    p.free[c] = b;
}

}  // namespace plat
