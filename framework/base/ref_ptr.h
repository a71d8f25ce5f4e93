// RefPtr: a pointer that holds one reference to a Ref for as long as it points to it. Copies
// take a reference of their own; assigning another object gives the old one back. Reads as a
// plain pointer (get, ->, conversion), so it can replace a raw pointer field that must keep
// its object alive.
#pragma once

#include <utility>

#include "framework/base/ref.h"

namespace fw {

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : _object(object) { safeRetain(_object); }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    ~RefPtr() { safeRelease(_object); }

    RefPtr& operator=(const RefPtr& other) { return *this = other._object; }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other) {
            safeRelease(_object);
            _object = std::exchange(other._object, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object)
    {
        // Retained first: object may be the only thing that keeps the old one alive, or the same.
        safeRetain(object);
        safeRelease(_object);
        _object = object;
        return *this;
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    operator T*() const { return _object; }
    void reset() { safeRelease(_object); }

private:
    T* _object = nullptr;
};

} // namespace fw
