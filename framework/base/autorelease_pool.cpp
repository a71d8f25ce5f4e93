// Autorelease pools.
#include "framework/base/autorelease_pool.h"

#include <algorithm>
#include <cassert>

namespace fw {

// Keeps a stack of pools whose stored pointers each get one release() when their pool is cleared
// or destroyed. The manager starts with one pool and hands out the top of the stack.
AutoreleasePool::AutoreleasePool() = default;

AutoreleasePool::~AutoreleasePool() { clear(); }

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear()
{
    // Swapping the list out first means a release() that adds objects here cannot invalidate the
    // loop below.
    std::vector<Ref*> releasing;
    releasing.swap(_objects);
    for (Ref* object : releasing) object->release();
}

bool AutoreleasePool::contains(Ref* object) const
{
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

PoolManager* PoolManager::getInstance()
{
    static PoolManager instance;
    return &instance;
}

PoolManager::PoolManager() { _pools.push_back(std::make_unique<AutoreleasePool>()); }

AutoreleasePool* PoolManager::getCurrentPool() const { return _pools.back().get(); }

void PoolManager::pushPool() { _pools.push_back(std::make_unique<AutoreleasePool>()); }

void PoolManager::popPool()
{
    assert(_pools.size() > 1 && "popPool() without a matching pushPool()");
    // The bottom pool stays, so getCurrentPool() can rely on back().
    if (_pools.size() > 1) _pools.pop_back();
}

} // namespace fw
