// Shape of the timeline data: how many values each kind of key carries.
#include "framework/spine/animation_data.h"

namespace fw {
namespace spine {

int valuesPerKey(TimelineType type)
{
    switch (type) {
    case TimelineType::Rotate:
    case TimelineType::PathPosition:
    case TimelineType::PathSpacing:
        return 1;
    case TimelineType::Translate:
    case TimelineType::Scale:
    case TimelineType::Shear:
    case TimelineType::PathMix:
        return 2;
    case TimelineType::Color:
    case TimelineType::TransformConstraint:
        return 4;
    case TimelineType::IkConstraint:
        return 5;
    case TimelineType::TwoColor:
        return 7;
    case TimelineType::Attachment:
    case TimelineType::Deform:
    case TimelineType::DrawOrder:
    case TimelineType::Event:
        return 0;
    }
    return 0;
}

} // namespace spine
} // namespace fw
