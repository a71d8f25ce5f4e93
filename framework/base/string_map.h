// StringMap: a hash map from text keys to values, the container behind ValueMap.
//
// It offers the part of std::unordered_map<std::string, T>'s interface that the framework and
// its users rely on (look-up, insertion, erasure, iteration, copy and comparison), built for
// the large maps that scene data fills:
// - Entries lie one after another in blocks that never move, in the order they were made (an
//   erased entry's place is taken by the next insertion). Iteration, copying and destruction
//   therefore walk memory in order, and a reference to an entry stays valid until the entry is
//   erased.
// - Keys are found through a compact open-addressing table of (hash, entry) pairs: a key that
//   is absent costs one probe of that table, and the text of an entry is read only when its
//   hash matches. Keys can be looked up as std::string_view or const char* without making a
//   std::string.
// An iterator stays usable across insertions (it may or may not reach entries added meanwhile)
// and is invalidated only by erasing its own entry; an end() taken before insertions stays
// where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/recycling_allocator.h"

namespace fw {

template <typename T> class StringMap
{
public:
    using key_type = std::string;
    using mapped_type = T;
    using value_type = std::pair<const std::string, T>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = value_type&;
    using const_reference = const value_type&;

private:
    template <bool Const> class Iter;

public:
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    StringMap() noexcept = default;
    StringMap(std::initializer_list<value_type> entries) : StringMap(entries.begin(), entries.end()) {}
    template <typename InputIt> StringMap(InputIt first, InputIt last)
    {
        releaseOnThrow([&] { insert(first, last); });
    }
    StringMap(const StringMap& other)
    {
        releaseOnThrow([&] { copyEntriesOf(other); });
    }
    StringMap(StringMap&& other) noexcept { takeFrom(other); }
    ~StringMap() { release(); }

    StringMap& operator=(const StringMap& other)
    {
        if (this != &other) {
            StringMap copy(other);
            swap(copy);
        }
        return *this;
    }
    StringMap& operator=(StringMap&& other) noexcept
    {
        if (this != &other) {
            release();
            takeFrom(other);
        }
        return *this;
    }
    StringMap& operator=(std::initializer_list<value_type> entries)
    {
        clear();
        insert(entries);
        return *this;
    }

    iterator begin() noexcept { return iterator(this, nextLive(0)); }
    const_iterator begin() const noexcept { return const_iterator(this, nextLive(0)); }
    const_iterator cbegin() const noexcept { return begin(); }
    iterator end() noexcept { return iterator(this, _used); }
    const_iterator end() const noexcept { return const_iterator(this, _used); }
    const_iterator cend() const noexcept { return end(); }

    bool empty() const noexcept { return _size == 0; }
    size_type size() const noexcept { return _size; }

    // Makes room for count entries without growing the look-up table again.
    void reserve(size_type count)
    {
        if (count > kMaxEntries) throw std::length_error("StringMap: too many entries");
        const uint32_t wanted = slotCountFor(static_cast<uint32_t>(count));
        if (wanted > _slotCount) rebuildSlots(wanted);
    }

    // Destroys every entry and frees their blocks; the look-up table keeps its size.
    void clear() noexcept
    {
        destroyEntries();
        freeBlocks();
        if (_slots) std::memset(_slots, 0, std::size_t{_slotCount} * sizeof(uint64_t));
        _used = 0;
        _size = 0;
        _tombstones = 0;
        _freeHead = kNone;
    }

    iterator find(std::string_view key) noexcept { return iterator(this, indexOrEnd(key)); }
    const_iterator find(std::string_view key) const noexcept { return const_iterator(this, indexOrEnd(key)); }
    size_type count(std::string_view key) const noexcept { return lookUp(key, hashOf(key)) != kNone ? 1 : 0; }

    // Asks the processor to fetch the table slot where key will be looked up. A caller about
    // to look up many keys of a large map can announce them first, so that the cache misses
    // of their look-ups overlap instead of following one another. Changes nothing.
    void prefetch(std::string_view key) const noexcept
    {
        if (_slotCount) __builtin_prefetch(&_slots[hashOf(key) & (_slotCount - 1)]);
    }

    T& at(std::string_view key)
    {
        const uint32_t index = lookUp(key, hashOf(key));
        if (index == kNone) throw std::out_of_range("StringMap::at: no such key");
        return entry(index).pair().second;
    }
    const T& at(std::string_view key) const { return const_cast<StringMap*>(this)->at(key); }

    template <typename K> T& operator[](K&& key) { return try_emplace(std::forward<K>(key)).first->second; }

    // The entry under key, made from args when there is none (args are then left untouched).
    template <typename K, typename... Args> std::pair<iterator, bool> try_emplace(K&& key, Args&&... args)
    {
        const std::string_view view(key);
        const uint32_t hash = hashOf(view);
        const uint32_t found = lookUp(view, hash);
        if (found != kNone) return {iterator(this, found), false};
        const uint32_t index = makeEntry([&](void* storage) {
            ::new (storage) value_type(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                       std::forward_as_tuple(std::forward<Args>(args)...));
        });
        link(index, hash);
        return {iterator(this, index), true};
    }

    // Makes the pair from args, and keeps it when its key is new.
    template <typename... Args> std::pair<iterator, bool> emplace(Args&&... args)
    {
        const uint32_t index =
            makeEntry([&](void* storage) { ::new (storage) value_type(std::forward<Args>(args)...); });
        const std::string& key = entry(index).pair().first;
        const uint32_t hash = hashOf(key);
        const uint32_t found = lookUp(key, hash);
        if (found != kNone) {
            dropEntry(index);
            return {iterator(this, found), false};
        }
        link(index, hash);
        return {iterator(this, index), true};
    }

    std::pair<iterator, bool> insert(const value_type& pair) { return try_emplace(pair.first, pair.second); }
    std::pair<iterator, bool> insert(value_type&& pair) { return try_emplace(pair.first, std::move(pair.second)); }
    template <typename P, typename = std::enable_if_t<std::is_constructible_v<value_type, P&&>>>
    std::pair<iterator, bool> insert(P&& pair)
    {
        return emplace(std::forward<P>(pair));
    }
    template <typename InputIt> void insert(InputIt first, InputIt last)
    {
        for (; first != last; ++first)
            emplace(*first);
    }
    void insert(std::initializer_list<value_type> entries) { insert(entries.begin(), entries.end()); }

    template <typename K, typename M> std::pair<iterator, bool> insert_or_assign(K&& key, M&& value)
    {
        auto result = try_emplace(std::forward<K>(key), std::forward<M>(value));
        if (!result.second) result.first->second = std::forward<M>(value);
        return result;
    }

    // Erases the entry at position and answers the next one.
    iterator erase(const_iterator position)
    {
        unlinkAndDestroy(position._index);
        return iterator(this, nextLive(position._index + 1));
    }
    iterator erase(const_iterator first, const_iterator last)
    {
        for (uint32_t index = first._index; index < last._index; index = nextLive(index + 1))
            unlinkAndDestroy(index);
        return iterator(this, last._index);
    }
    size_type erase(std::string_view key)
    {
        const uint32_t index = lookUp(key, hashOf(key));
        if (index == kNone) return 0;
        unlinkAndDestroy(index);
        return 1;
    }

    void swap(StringMap& other) noexcept
    {
        std::swap(_blocks, other._blocks);
        std::swap(_slots, other._slots);
        std::swap(_slotCount, other._slotCount);
        std::swap(_used, other._used);
        std::swap(_size, other._size);
        std::swap(_tombstones, other._tombstones);
        std::swap(_freeHead, other._freeHead);
    }
    friend void swap(StringMap& a, StringMap& b) noexcept { a.swap(b); }

    // Equal when both hold the same keys with equal values, in whatever order.
    friend bool operator==(const StringMap& a, const StringMap& b)
    {
        if (a._size != b._size) return false;
        for (uint32_t index = a.nextLive(0); index < a._used; index = a.nextLive(index + 1)) {
            const value_type& pair = a.entry(index).pair();
            const uint32_t other = b.lookUp(pair.first, a.entry(index).hash);
            if (other == kNone || !(b.entry(other).pair().second == pair.second)) return false;
        }
        return true;
    }
    friend bool operator!=(const StringMap& a, const StringMap& b) { return !(a == b); }

private:
    // An entry's place: the pair while link is kLive; otherwise link chains the free places.
    struct Entry
    {
        alignas(value_type) unsigned char storage[sizeof(value_type)];
        uint32_t hash;
        uint32_t link;
        value_type& pair() noexcept { return *std::launder(reinterpret_cast<value_type*>(storage)); }
        const value_type& pair() const noexcept
        {
            return *std::launder(reinterpret_cast<const value_type*>(storage));
        }
    };

    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kLive = 0xFFFFFFFEu;
    // A table slot holds the entry's index plus one in its low half (0: empty) and the key's
    // hash in its high half.
    static constexpr uint32_t kTombstone = 0xFFFFFFFFu;
    static constexpr uint32_t kSmallestTable = 8;
    // Keeps every table size, doubled, within 32 bits.
    static constexpr uint32_t kMaxEntries = 1u << 29;
    // Block b holds kFirstBlockEntries << b entries, so entry i lies in block
    // log2(i + kFirstBlockEntries) - 1.
    static constexpr uint32_t kFirstBlockEntries = 2;

    static uint32_t hashOf(std::string_view key) noexcept
    {
        return static_cast<uint32_t>(std::hash<std::string_view>{}(key));
    }
    static uint32_t loadLimit(uint32_t slotCount) noexcept { return slotCount - slotCount / 4; }
    static uint32_t slotCountFor(uint32_t entries) noexcept
    {
        uint32_t slotCount = kSmallestTable;
        while (loadLimit(slotCount) < entries)
            slotCount *= 2;
        return slotCount;
    }

    static uint32_t blockOf(uint32_t index, uint32_t& offset) noexcept
    {
        const uint32_t n = index + kFirstBlockEntries;
        const uint32_t block = 31u - static_cast<uint32_t>(__builtin_clz(n)) - 1u;
        offset = n - (kFirstBlockEntries << block);
        return block;
    }
    Entry& entry(uint32_t index) noexcept
    {
        uint32_t offset = 0;
        const uint32_t block = blockOf(index, offset);
        return _blocks[block][offset];
    }
    const Entry& entry(uint32_t index) const noexcept { return const_cast<StringMap*>(this)->entry(index); }
    bool isLive(uint32_t index) const noexcept { return entry(index).link == kLive; }
    uint32_t nextLive(uint32_t index) const noexcept
    {
        while (index < _used && !isLive(index))
            ++index;
        return index < _used ? index : _used;
    }

    // Entry blocks and tables small enough come from the recycled blocks.
    static void* allocateBytes(std::size_t bytes)
    {
        return bytes <= RecycledBlocks::kLargestBlock ? RecycledBlocks::allocate(bytes) : ::operator new(bytes);
    }
    static void freeBytes(void* memory, std::size_t bytes) noexcept
    {
        if (bytes <= RecycledBlocks::kLargestBlock)
            RecycledBlocks::release(memory, bytes);
        else
            ::operator delete(memory);
    }
    static Entry* allocateBlock(uint32_t entries)
    {
        return static_cast<Entry*>(allocateBytes(std::size_t{entries} * sizeof(Entry)));
    }
    static void freeBlock(Entry* block, uint32_t entries) noexcept
    {
        freeBytes(block, std::size_t{entries} * sizeof(Entry));
    }
    static uint64_t* allocateSlots(uint32_t slotCount)
    {
        const std::size_t bytes = std::size_t{slotCount} * sizeof(uint64_t);
        void* slots = allocateBytes(bytes);
        std::memset(slots, 0, bytes);
        return static_cast<uint64_t*>(slots);
    }
    static void freeSlots(uint64_t* slots, uint32_t slotCount) noexcept
    {
        freeBytes(slots, std::size_t{slotCount} * sizeof(uint64_t));
    }

    // The index of the entry under key, or kNone.
    uint32_t lookUp(std::string_view key, uint32_t hash) const noexcept
    {
        if (_slotCount == 0) return kNone;
        const uint32_t mask = _slotCount - 1;
        for (uint32_t position = hash & mask;; position = (position + 1) & mask) {
            const uint64_t slot = _slots[position];
            const uint32_t held = static_cast<uint32_t>(slot);
            if (held == 0) return kNone;
            if (held != kTombstone && static_cast<uint32_t>(slot >> 32) == hash) {
                const std::string& candidate = entry(held - 1).pair().first;
                if (candidate.size() == key.size() && std::memcmp(candidate.data(), key.data(), key.size()) == 0)
                    return held - 1;
            }
        }
    }
    uint32_t indexOrEnd(std::string_view key) const noexcept
    {
        const uint32_t index = lookUp(key, hashOf(key));
        return index == kNone ? _used : index;
    }

    // Puts the entry's hash into the first free slot of its probe sequence; the key must be
    // absent. Grows or cleans the table first when it would pass its load limit.
    void link(uint32_t index, uint32_t hash)
    {
        if (_size + _tombstones + 1 > loadLimit(_slotCount)) {
            // Doubles while the entries would fill more than half the load limit; otherwise a
            // rebuild of the same size clears the tombstones, and at least half the limit is
            // left before the next one.
            uint32_t slotCount = _slotCount < kSmallestTable ? kSmallestTable : _slotCount;
            while ((_size + 1) * 2 > loadLimit(slotCount))
                slotCount *= 2;
            rebuildSlots(slotCount);
        }
        Entry& made = entry(index);
        made.hash = hash;
        made.link = kLive;
        ++_size;
        placeInSlots(_slots, _slotCount, index, hash);
    }
    void placeInSlots(uint64_t* slots, uint32_t slotCount, uint32_t index, uint32_t hash) noexcept
    {
        const uint32_t mask = slotCount - 1;
        uint32_t position = hash & mask;
        for (;; position = (position + 1) & mask) {
            const uint32_t held = static_cast<uint32_t>(slots[position]);
            if (held == 0) break;
            if (held == kTombstone) {
                --_tombstones;
                break;
            }
        }
        slots[position] = (uint64_t{hash} << 32) | (index + 1);
    }
    void rebuildSlots(uint32_t slotCount)
    {
        uint64_t* slots = allocateSlots(slotCount);
        for (uint32_t index = nextLive(0); index < _used; index = nextLive(index + 1))
            placeInSlots(slots, slotCount, index, entry(index).hash);
        if (_slots) freeSlots(_slots, _slotCount);
        _slots = slots;
        _slotCount = slotCount;
        _tombstones = 0;
    }

    // A place for a new entry (a freed one first), filled by construct; not yet linked.
    template <typename Construct> uint32_t makeEntry(Construct&& construct)
    {
        if (_size >= kMaxEntries) throw std::length_error("StringMap: too many entries");
        uint32_t index = _freeHead;
        if (index != kNone) {
            _freeHead = entry(index).link;
        } else {
            uint32_t offset = 0;
            const uint32_t block = blockOf(_used, offset);
            if (block == _blocks.size()) _blocks.push_back(allocateBlock(kFirstBlockEntries << block));
            index = _used++;
        }
        Entry& made = entry(index);
        try {
            construct(static_cast<void*>(made.storage));
        } catch (...) {
            made.link = _freeHead;
            _freeHead = index;
            throw;
        }
        made.link = kNone;
        return index;
    }
    // Destroys a made entry that was never linked and frees its place.
    void dropEntry(uint32_t index) noexcept
    {
        Entry& dropped = entry(index);
        dropped.pair().~value_type();
        dropped.link = _freeHead;
        _freeHead = index;
    }
    void unlinkAndDestroy(uint32_t index) noexcept
    {
        Entry& erased = entry(index);
        const uint32_t mask = _slotCount - 1;
        for (uint32_t position = erased.hash & mask;; position = (position + 1) & mask) {
            if (static_cast<uint32_t>(_slots[position]) == index + 1) {
                _slots[position] = kTombstone;
                break;
            }
        }
        ++_tombstones;
        --_size;
        dropEntry(index);
    }

    // Runs fill, a constructor's work: when it throws, what it made is freed before the
    // exception leaves the constructor.
    template <typename Fill> void releaseOnThrow(Fill&& fill)
    {
        try {
            fill();
        } catch (...) {
            release();
            throw;
        }
    }
    void copyEntriesOf(const StringMap& other)
    {
        if (other._size == 0) return;
        reserve(other._size);
        for (uint32_t index = other.nextLive(0); index < other._used; index = other.nextLive(index + 1)) {
            const Entry& source = other.entry(index);
            const uint32_t made = makeEntry([&](void* storage) { ::new (storage) value_type(source.pair()); });
            link(made, source.hash);
        }
    }
    void takeFrom(StringMap& other) noexcept
    {
        _blocks = std::move(other._blocks);
        other._blocks.clear();
        _slots = std::exchange(other._slots, nullptr);
        _slotCount = std::exchange(other._slotCount, 0);
        _used = std::exchange(other._used, 0);
        _size = std::exchange(other._size, 0);
        _tombstones = std::exchange(other._tombstones, 0);
        _freeHead = std::exchange(other._freeHead, kNone);
    }
    void destroyEntries() noexcept
    {
        for (uint32_t index = 0; index < _used; ++index) {
            Entry& held = entry(index);
            if (held.link == kLive) held.pair().~value_type();
        }
    }
    void freeBlocks() noexcept
    {
        for (std::size_t block = 0; block < _blocks.size(); ++block)
            freeBlock(_blocks[block], kFirstBlockEntries << block);
        _blocks.clear();
    }
    void release() noexcept
    {
        destroyEntries();
        freeBlocks();
        if (_slots) freeSlots(_slots, _slotCount);
        _slots = nullptr;
        _slotCount = 0;
        _used = 0;
        _size = 0;
        _tombstones = 0;
        _freeHead = kNone;
    }

    template <bool Const> class Iter
    {
        using Map = std::conditional_t<Const, const StringMap, StringMap>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = typename StringMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;

        Iter() noexcept = default;
        template <bool WasConst = Const, typename = std::enable_if_t<WasConst>>
        Iter(const Iter<false>& other) noexcept : _map(other._map), _index(other._index)
        {
        }

        reference operator*() const noexcept { return _map->entry(_index).pair(); }
        pointer operator->() const noexcept { return &_map->entry(_index).pair(); }
        Iter& operator++() noexcept
        {
            _index = _map->nextLive(_index + 1);
            return *this;
        }
        Iter operator++(int) noexcept
        {
            Iter before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iter& a, const Iter& b) noexcept { return a._index == b._index; }
        friend bool operator!=(const Iter& a, const Iter& b) noexcept { return a._index != b._index; }

    private:
        friend class StringMap;
        friend class Iter<!Const>;
        Iter(Map* map, uint32_t index) noexcept : _map(map), _index(index) {}

        Map* _map = nullptr;
        uint32_t _index = 0;
    };

    std::vector<Entry*> _blocks;
    uint64_t* _slots = nullptr;
    uint32_t _slotCount = 0;
    uint32_t _used = 0; // entries made so far, live or freed: where iteration ends
    uint32_t _size = 0;
    uint32_t _tombstones = 0;
    uint32_t _freeHead = kNone;
};

} // namespace fw
