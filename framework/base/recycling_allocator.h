// Small blocks recycled per thread, for the small allocations of values: a value holding a
// container takes one block for the container itself, and a small map its first entry block
// and look-up table. The small blocks a thread frees are kept in lists of that thread (by size
// class, up to a limit in all) and handed out again by its next allocations of the same class,
// so reading a data file after dropping another takes its blocks from those lists instead of
// the general heap.
// Sanitizer builds recycle nothing, so that a use after free is still reported.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define FW_RECYCLE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FW_RECYCLE_BLOCKS 0
#endif
#endif
#ifndef FW_RECYCLE_BLOCKS
#define FW_RECYCLE_BLOCKS 1
#endif

namespace fw {

class RecycledBlocks
{
public:
    // Blocks of up to this many bytes are recycled, in classes of kClassBytes.
    static constexpr std::size_t kLargestBlock = 256;

    // A block of at least bytes (bytes <= kLargestBlock), recycled when one is kept.
    static void* allocate(std::size_t bytes)
    {
        const std::size_t sizeClass = classOf(bytes);
        if (FW_RECYCLE_BLOCKS && !s_closed) {
            Lists& lists = threadLists();
            if (FreeBlock* block = lists.heads[sizeClass]) {
                lists.heads[sizeClass] = block->next;
                lists.keptBytes -= sizeClass * kClassBytes;
                return block;
            }
        }
        return ::operator new(sizeClass * kClassBytes);
    }

    // Gives back a block from allocate(bytes) with the same bytes.
    static void release(void* block, std::size_t bytes) noexcept
    {
        const std::size_t sizeClass = classOf(bytes);
        if (FW_RECYCLE_BLOCKS && !s_closed) {
            Lists& lists = threadLists();
            if (lists.keptBytes + sizeClass * kClassBytes <= kMaxKeptBytes) {
                lists.heads[sizeClass] = ::new (block) FreeBlock{lists.heads[sizeClass]};
                lists.keptBytes += sizeClass * kClassBytes;
                return;
            }
        }
        ::operator delete(block);
    }

private:
    static constexpr std::size_t kClassBytes = 16;
    static constexpr std::size_t kClasses = kLargestBlock / kClassBytes + 1;
    // At most this many bytes of free blocks are kept per thread.
    static constexpr std::size_t kMaxKeptBytes = std::size_t{8} << 20;

    static std::size_t classOf(std::size_t bytes) noexcept
    {
        return bytes == 0 ? 1 : (bytes + kClassBytes - 1) / kClassBytes;
    }

    struct FreeBlock
    {
        FreeBlock* next;
    };
    struct Lists
    {
        FreeBlock* heads[kClasses] = {};
        std::size_t keptBytes = 0;
        ~Lists()
        {
            // Blocks released after the thread's lists are gone go straight to the heap.
            s_closed = true;
            for (FreeBlock*& head : heads) {
                while (FreeBlock* block = head) {
                    head = block->next;
                    ::operator delete(static_cast<void*>(block));
                }
            }
        }
    };

    static Lists& threadLists()
    {
        thread_local Lists lists;
        return lists;
    }

    static inline thread_local bool s_closed = false;
};

// Makes a T with new-expression semantics from a recycled block; drop with dropRecycled.
template <typename T, typename... Arguments> T* makeRecycled(Arguments&&... arguments)
{
    if constexpr (sizeof(T) > RecycledBlocks::kLargestBlock) {
        return new T(std::forward<Arguments>(arguments)...);
    } else {
        void* block = RecycledBlocks::allocate(sizeof(T));
        try {
            return ::new (block) T(std::forward<Arguments>(arguments)...);
        } catch (...) {
            RecycledBlocks::release(block, sizeof(T));
            throw;
        }
    }
}

template <typename T> void dropRecycled(T* object) noexcept
{
    if (!object) return;
    if constexpr (sizeof(T) > RecycledBlocks::kLargestBlock) {
        delete object;
    } else {
        object->~T();
        RecycledBlocks::release(object, sizeof(T));
    }
}

} // namespace fw
