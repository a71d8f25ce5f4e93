// Finishing step shared by the actions' create() functions: an initialised action is handed to
// the autorelease pool, one whose init failed is deleted and null is returned.
#pragma once

namespace fw {

template <class T>
T* autoreleaseIfInitialised(T* action, bool initialised)
{
    if (!initialised) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

} // namespace fw
