// fw::Vector<T>: an ordered container of Ref pointers that retains what it holds
// (copies retain too) and releases on removal and destruction.
#pragma once

#include "framework/base/ref.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace fw {

// Wraps a std::vector of pointers and gives each stored slot one reference of its own: a pointer
// is retained on its way in and released on its way out. An object stored twice is therefore
// retained twice. Pointers must not be null, since retain and release are called on them
// unchecked. Code that edits the array through data() has to keep this balance itself; reordering
// is fine, adding or dropping is not.
template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> items)
    {
        for (T item : items) pushBack(item);
    }
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The references travel with the pointers, so nothing is retained here; other ends up empty
    // and its destructor releases nothing.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            // The copy retains the new items before the old ones are released at the end of this
            // block, so an object held by both sides never loses its last reference in between.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            clear();
            _data.swap(other._data);
        }
        return *this;
    }
    ~Vector() { clear(); }

    void swap(Vector& other) noexcept { _data.swap(other._data); }
    void reserve(std::size_t n) { _data.reserve(n); }
    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    T at(std::size_t i) const { return _data.at(i); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    bool contains(T item) const { return std::find(_data.begin(), _data.end(), item) != _data.end(); }
    long getIndex(T item) const
    {
        auto it = std::find(_data.begin(), _data.end(), item);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }

    void pushBack(T item)
    {
        item->retain();
        _data.push_back(item);
    }
    void pushBack(const Vector& other)
    {
        for (T item : other._data) pushBack(item);
    }
    void insert(std::size_t index, T item)
    {
        item->retain();
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), item);
    }
    void popBack()
    {
        // The container must not be empty. The pointer is taken out first and released last, so a
        // destructor set off by the release sees the container without it.
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first (or every) occurrence of item.
    void eraseObject(T item, bool removeAll = false)
    {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == item) {
                it = _data.erase(it);
                // Each duplicate owns a reference, so with removeAll the object lives at least
                // until its last slot here is gone.
                item->release();
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    iterator erase(iterator position)
    {
        T item = *position;
        auto next = _data.erase(position);
        item->release();
        return next;
    }
    void erase(std::size_t index) { erase(_data.begin() + static_cast<std::ptrdiff_t>(index)); }
    void replace(std::size_t index, T item)
    {
        // Retaining before releasing keeps the object alive when a slot is replaced by the item it
        // already holds.
        item->retain();
        _data[index]->release();
        _data[index] = item;
    }
    void clear()
    {
        // The array is emptied before the releases, so a destructor that calls back into this
        // container finds it empty instead of half released.
        std::vector<T> old;
        old.swap(_data);
        for (T item : old) item->release();
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }

    // Direct access for sorting in place; the elements stay retained.
    std::vector<T>& data() { return _data; }
    const std::vector<T>& data() const { return _data; }

private:
    void retainAll()
    {
        for (T item : _data) item->retain();
    }
    std::vector<T> _data;
};

} // namespace fw
