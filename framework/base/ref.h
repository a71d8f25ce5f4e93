// Ref: the intrusive reference count every framework object derives from.
// An object starts with a count of 1; release() at 0 deletes it; autorelease() hands one
// reference to the current autorelease pool, which gives it back at the end of the frame.
#pragma once

#include <cstddef>

namespace fw {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Takes one more reference.
    void retain();
    // Gives one reference back; the object is deleted when none is left.
    void release();
    // Hands one reference to the current autorelease pool and returns this object.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    // Number of Ref objects alive in the process; leak tests compare it before and after.
    static std::size_t getLiveObjectCount();

protected:
    Ref();

private:
    unsigned int _referenceCount = 1;
};

// Releases and clears a pointer to a Ref if it is set.
template <typename T>
inline void safeRelease(T*& object)
{
    if (object) {
        object->release();
        object = nullptr;
    }
}

// Retains a Ref if it is set.
template <typename T>
inline void safeRetain(T* object)
{
    if (object) object->retain();
}

} // namespace fw
