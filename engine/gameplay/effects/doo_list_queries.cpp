// The two questions a character's run loop asks of its Doo list before it moves on: is
// anything left to play, and does the current item's action still run.
#include "engine/gameplay/ways/doo_list.h"
#include "framework/actions/action.h"
#include "framework/scene/node.h"

bool vykcom_DooList::IsBusy() const
{
    return !_queue.empty() || _hasPending;
}

bool vykcom_DooList::IsActionRunning() const
{
    if (_actionNode == nullptr || _actionTag == fw::Action::INVALID_TAG) return false;
    return _actionNode->getActionByTag(_actionTag) != nullptr;
}
