// vyk_Node's view check: the owner place is switched on and off as it comes into view.
#include "engine/core/nodes/vyk_node.h"

#include "engine/core/nodes/scene_coordinates.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"

void vyk_Node::SetViewCheckMode(int mode)
{
    const int oldMode = _viewCheckMode;
    // Checks on every draw whose last one found the node out of view: the check has switched
    // the owner place off.
    const bool switchedOff = _viewCheckCounter == -1 && _previousInView == 0;
    _viewCheckMode = mode;
    _viewCheckCounter = mode != oldMode ? 1 : 0;
    if (mode == 0) {
        _previousInView = 1;
        _currentInView = 1;
        // Always in view from now on: switch the place back on at once, as the check would on
        // its coming into view (the one check of the new mode sees no change).
        if (switchedOff) {
            if (vyk_ActivePlace* place = vykcom_GetActivePlace(_ownerId))
                place->SetEnabled(true, place->distanceHandleMask, 0, false);
        }
    } else if (mode == -1) {
        _previousInView = 0;
        _currentInView = 0;
    } else {
        _viewCheckCounter = -1;
        _currentInView = 0;
        _previousInView = 2;
    }
}

void vyk_Node::draw(fw::Renderer* renderer, const fw::Mat4& transform, uint32_t flags)
{
    fw::Node::draw(renderer, transform, flags);
    if (_viewCheckCounter == 0) return;
    CheckInView(flags);
    if (_viewCheckCounter > 0) --_viewCheckCounter;
}

bool vyk_Node::viewCheckDue(uint32_t flags)
{
    const unsigned changes = vykcom_ViewSizeChanges();
    const bool due = (flags & FLAGS_TRANSFORM_DIRTY) != 0 || changes != _checkedViewSizeChanges;
    _checkedViewSizeChanges = changes;
    return due;
}

void vyk_Node::CheckInView(uint32_t flags)
{
    if (!viewCheckDue(flags)) return;
    vyk_ActivePlace* place = vykcom_GetActivePlace(_ownerId);
    if (!place) return;
    if (!place->character) {
        if (_viewCheckMode == 0) {
            _currentInView = 1;
        } else if (_viewCheckMode == -1) {
            _currentInView = 0;
        } else {
            const fw::Vec2 origin = vykcom_NodeToScenePosition(place->baseNode, false, fw::Vec2::ZERO);
            _currentInView = vykcom_IsRectVisible(origin, place->touchSize, getAnchorPoint()) ? 1 : 0;
        }
        if (_currentInView != _previousInView || _viewCheckMode == 2) place->UpdateSoundVolume(1.0f);
    }
    if (_currentInView != _previousInView)
        place->SetEnabled(_currentInView != 0, place->distanceHandleMask, 0, false);
    _previousInView = _currentInView;
}
