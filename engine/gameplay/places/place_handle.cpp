// vyk_PlaceHandle: a slot index and the slot's attachment serial.
#include "engine/gameplay/places/place_handle.h"

#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"

// The constructor stores index and serial only when the table holds this very record in use; Get
// compares the serial again, so a slot attached anew answers null.
vyk_PlaceHandle::vyk_PlaceHandle(const vyk_ActivePlace* place)
{
    if (place == nullptr || !place->InUse() || vykcom_GetActivePlace(place->index) != place) return;
    _index = place->index;
    _serial = vykcom_GetActivePlaceSerial(_index);
}

vyk_ActivePlace* vyk_PlaceHandle::Get() const
{
    vyk_ActivePlace* place = vykcom_GetActivePlace(_index);
    return place != nullptr && vykcom_GetActivePlaceSerial(_index) == _serial ? place : nullptr;
}
