// The interface's missing pictures and the picture makers that note them.
#include "game/ui/missing_pictures.h"

#include "engine/core/app/engine_log.h"
#include "framework/base/file_utils.h"
#include "framework/scene/sprite.h"
#include "game/ui/game_buttons.h"
#include "platform/message_box.h"

// Gathers pictures that failed to load into one shared set and one message text. The makers first
// ask exists(), then note a file that is there but gives no object. The set keeps a file from
// entering the text twice, however often it fails.
bool MissingPictures::exists(const std::string& file)
{
    if (fw::FileUtils::getInstance()->isFileExist(file)) return true;
    note(file);
    return false;
}

void MissingPictures::note(const std::string& file)
{
    // This check must precede name(), which inserts the file and would silence the log.
    if (_files.count(file) == 0) vykutils_Log("Cannot load %s", file.c_str());
    name(file);
}

void MissingPictures::name(const std::string& file)
{
    if (!_files.insert(file).second) return;
    // Two files a and b give "Cannot load a\nCannot load b".
    _text += (_text.empty() ? "" : "\n") + std::string("Cannot load ") + file;
}

void MissingPictures::report() const
{
    if (!_text.empty()) platform::showMessageBox(_text, "Error");
}

fw::Sprite* MakePictureSprite(MissingPictures& missing, const std::string& file)
{
    if (!missing.exists(file)) return nullptr;
    fw::Sprite* sprite = fw::Sprite::create(file);
    if (sprite == nullptr) missing.note(file);
    return sprite;
}

vyk_Button* MakePictureButton(MissingPictures& missing, const std::string& file)
{
    if (!missing.exists(file)) return nullptr;
    vyk_Button* button = vyk_Button::create(file, "", "", fw::ui::TextureResType::LOCAL);
    if (button == nullptr) missing.note(file);
    return button;
}
