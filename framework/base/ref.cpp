// Reference counting for framework objects.
#include "framework/base/ref.h"

#include "framework/base/autorelease_pool.h"

#include <atomic>
#include <cassert>

namespace fw {

namespace {
// Keeps a count inside each object that deletes it at zero, beside an atomic tally of live
// objects. The per-object count is not atomic, so threads sharing an object need their own
// locking.
std::atomic<std::size_t> liveObjects{0};
}

Ref::Ref() { ++liveObjects; }

Ref::~Ref() { --liveObjects; }

void Ref::retain()
{
    assert(_referenceCount > 0 && "retain() on an object that was already released");
    ++_referenceCount;
}

void Ref::release()
{
    assert(_referenceCount > 0 && "release() called more often than retain()");
    // The object must come from new, and nothing may touch it after this line.
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

std::size_t Ref::getLiveObjectCount() { return liveObjects.load(); }

} // namespace fw
