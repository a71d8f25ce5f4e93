// The Doo list's queue operations.
#include "engine/gameplay/ways/doo_list.h"

// Feeds the current item from the queue first and from the single pending slot once the queue is
// empty. Clear and Reset leave the current item alone, so its owner empties it through GetCurrent.
bool vykcom_DooList::Next()
{
    if (!_queue.empty()) {
        // Copied before the pop, which destroys the queued item; the copy retains the payload
        // itself.
        _current = *_queue.front();
        _queue.pop_front();
        return true;
    }
    if (!_hasPending) return false;
    _current = _pending;
    _hasPending = false;
    _pending.Clear();
    ResetNext();
    return true;
}

void vykcom_DooList::Clear()
{
    _queue.clear();
    ClearPending();
}

void vykcom_DooList::Reset()
{
    Clear();
    _steps[0] = vykcom_DooStep();
    _steps[1] = vykcom_DooStep();
    _lastIndex = -1;
}

void vykcom_DooList::ResetNext()
{
    _steps[1] = vykcom_DooStep();
}

void vykcom_DooList::Push(const vykcom_DooItm& item)
{
    _queue.push_back(std::make_unique<vykcom_DooItm>(item));
}

void vykcom_DooList::SetPending(const vykcom_DooItm& item)
{
    _pending = item;
    _hasPending = true;
}

void vykcom_DooList::ClearPending()
{
    _pending.Clear();
    _hasPending = false;
}
