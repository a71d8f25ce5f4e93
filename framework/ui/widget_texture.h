// Loading a widget image into one of its sprites, from a file or a sprite frame, with the
// failure logged under the widget's kind; the sprite is left empty when the image is missing.
#pragma once
#include "framework/ui/widget.h"
#include <string>

namespace fw {
class Sprite;
}

namespace fw::ui {

// Shows the image in the sprite and returns true, or logs "<owner>: cannot load <name>",
// empties the sprite and returns false. An empty name empties the sprite without a message.
bool loadWidgetTexture(Sprite* sprite, const std::string& name, TextureResType type, const char* owner);

} // namespace fw::ui
