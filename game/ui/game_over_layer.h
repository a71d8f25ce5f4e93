// The game-over layer of a level: a clear curtain that holds the game-over picture, both
// hidden until the hero's last life is gone. Built with each level and forgotten with it.
#pragma once

namespace fw {
class LayerColor;
class Sprite;
} // namespace fw

class vyk_Scene;

// Makes the level's hidden game-over layer on the scene's curtain and the hidden picture
// "ui/game_over.png" in it; a picture that cannot be made is logged and left out.
void CreateGameOverLayer(vyk_Scene* scene);
// Lets go of the layer and the picture.
void ForgetGameOverLayer();
// The current level's layer and picture, or null.
fw::LayerColor* GetGameOverLayer();
fw::Sprite* GetGameOverPicture();
