// Animations as plain data: each timeline names what it drives and holds its keys (frame times,
// values and the curve leaving each key). Evaluation lives with the pose code; this is what the
// skeleton reader fills in.
#pragma once

#include <string>
#include <vector>

namespace fw {
namespace spine {

struct EventData;
struct Attachment;

// How the value moves from one key to the next.
enum class CurveType {
    Linear,
    Stepped,
    Bezier,
};

// The curve from a key to the following key. A bezier runs from (0, 0) to (1, 1) through the
// control points (cx1, cy1) and (cx2, cy2), where x is the fraction of the time between the two
// keys and y the fraction of the change of value. Both file forms land here: the older
// "curve": [cx1, cy1, cx2, cy2] and the newer "curve": cx1, "c2": cy1, "c3": cx2, "c4": cy2.
struct Curve
{
    CurveType type = CurveType::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
};

enum class TimelineType {
    Rotate,              // target bone; values: angle (degrees, added to the setup rotation)
    Translate,           // target bone; values: x, y (added to the setup position, scaled)
    Scale,               // target bone; values: x, y (multiply the setup scale)
    Shear,               // target bone; values: x, y (degrees, added to the setup shear)
    Attachment,          // target slot; attachmentNames per key, no values or curves
    Color,               // target slot; values: r, g, b, a (0..1)
    Deform,              // target slot; skin and attachment below; deform per key, values empty
    DrawOrder,           // no target; drawOrders per key
    Event,               // no target; events per key
    IkConstraint,        // target IK constraint; values: mix, softness, bendDirection, compress, stretch
    TransformConstraint, // target transform constraint; values: rotateMix, translateMix, scaleMix, shearMix
    TwoColor,            // target slot; values: r, g, b, a of the light colour, r, g, b of the dark one
    PathPosition,        // target path constraint; values: position
    PathSpacing,         // target path constraint; values: spacing
    PathMix,             // target path constraint; values: rotateMix, translateMix
};

// Number of values per key for each timeline type (0 for the types without values).
int valuesPerKey(TimelineType type);

// One event fired by an event timeline; int, float and string start as the event's own values
// and keys may override them.
struct Event
{
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Timeline
{
    TimelineType type = TimelineType::Rotate;
    int target = -1;          // bone, slot or constraint index by type; -1 for draw order and events
    std::vector<float> times; // key times in seconds, ascending
    // valuesPerKey(type) values per key, key after key. Compress and stretch are 0 or 1;
    // bendDirection is 1 or -1.
    std::vector<float> values;
    // One per key for the types with values and for deform keys (the last key's is unused);
    // attachment, draw-order and event keys switch at their time and have none.
    std::vector<Curve> curves;

    // Attachment keys: the attachment to show from that key on; empty for none.
    std::vector<std::string> attachmentNames;

    // Deform keys: the attachment of that skin and slot whose vertices are deformed (it moves
    // every attachment whose deform source it is), and per key
    // MeshAttachment::deformLength() values: for a weighted mesh offsets added to each bone
    // entry's x, y; for an unweighted mesh the vertex positions themselves (setup plus offset).
    int skin = -1;
    const Attachment* attachment = nullptr;
    std::vector<std::vector<float>> deform;

    // Draw-order keys: per key, the slot index drawn at each position; empty means setup order.
    std::vector<std::vector<int>> drawOrders;

    // Event keys, in time order (their `time` equals the key's time).
    std::vector<Event> events;

    int keyCount() const { return static_cast<int>(times.size()); }
};

struct Animation
{
    std::string name;
    float duration = 0; // the last key time over all timelines
    std::vector<Timeline> timelines;
};

} // namespace spine
} // namespace fw
