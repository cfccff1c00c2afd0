#pragma once
#include <cstddef>

namespace plat {

// Memory for nodes and components, kept by size once freed: what an unloaded scene gives back,
// the next load takes again, so entering a scene makes few trips to the general allocator and
// leaves it no heap of small blocks to sort out. Blocks larger than a few kilobytes go to the
// general allocator. Each thread keeps its own blocks.
struct BlockPool {
    static void* take(std::size_t size);
    static void give(void* block, std::size_t size) noexcept;
};

}  // namespace plat
