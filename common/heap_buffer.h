#pragma once
// A buffer of fixed size taken once from the C library's allocator. The file programs link no C++
// run-time library (starting it would cost them more than their whole work on a small file), so
// their buffers do not come from operator new. A machine that cannot give the few megabytes ends
// the run at once, as running out of memory anywhere else in the system does.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace bbs {

struct FreeHeapBuffer {
    void operator()(void* buffer) const { std::free(buffer); }
};

template <typename T>
using HeapBuffer = std::unique_ptr<T[], FreeHeapBuffer>;

enum class Contents { Left, Zeroed };

// `count` elements starting at a multiple of `alignment` (a power of two), their bytes zeroed or
// left as they come.
template <typename T>
HeapBuffer<T> heap_buffer(std::size_t count, Contents contents = Contents::Left,
                          std::size_t alignment = alignof(T)) {
    const std::size_t bytes = (count * sizeof(T) + alignment - 1) / alignment * alignment;
    void* memory = std::aligned_alloc(alignment, bytes > 0 ? bytes : alignment);
    if (memory == nullptr) std::abort();
    if (contents == Contents::Zeroed) std::memset(memory, 0, bytes);
    return HeapBuffer<T>(static_cast<T*>(memory));
}

}  // namespace bbs
