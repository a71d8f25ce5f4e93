// vyk_PlaceHandle: how work that runs later (a timed call, a contact repeat, a walk's route)
// names an active place. The table's records never move, but a released place's slot is
// cleared and may be given to another node; the handle remembers which attachment of the slot
// it was made for and answers the place only while that attachment lasts.
#pragma once

#include <cstdint>

class vyk_ActivePlace;

class vyk_PlaceHandle
{
public:
    vyk_PlaceHandle() = default;
    // An empty handle for null or for a record that is not in use.
    explicit vyk_PlaceHandle(const vyk_ActivePlace* place);

    // The place while it is still attached as it was when the handle was made, else null.
    vyk_ActivePlace* Get() const;
    // The slot index the handle was made for (-1 for an empty handle), whatever became of it.
    int GetIndex() const { return _index; }

private:
    int _index = -1;
    uint64_t _serial = 0;
};
