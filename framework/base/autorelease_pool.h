// AutoreleasePool and PoolManager: objects handed to a pool with Ref::autorelease() get one
// release when the pool is cleared. The director clears the current pool after each frame.
#pragma once

#include "framework/base/ref.h"

#include <memory>
#include <vector>

namespace fw {

class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object once. Objects autoreleased during the clear wait for the next one.
    void clear();
    bool contains(Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

class PoolManager {
public:
    static PoolManager* getInstance();

    AutoreleasePool* getCurrentPool() const;
    // Makes a new pool current until popPool(); a scope that autoreleases many objects uses it.
    void pushPool();
    void popPool();

private:
    PoolManager();
    std::vector<std::unique_ptr<AutoreleasePool>> _pools;
};

} // namespace fw
