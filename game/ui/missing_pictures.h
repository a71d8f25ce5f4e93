// MissingPictures: the pictures a piece of the game's interface (the head-up display, the
// menu) could not load while it was built. Each is logged ("Cannot load ...") where it is
// first found missing and its element is left out; report() then names them all, each once,
// in one message box titled "Error". The picture makers below note a picture that is missing
// or cannot be read.
#pragma once

#include <set>
#include <string>

class vyk_Button;
namespace fw {
class Sprite;
}

class MissingPictures
{
public:
    // True when the file exists; otherwise it is noted.
    bool exists(const std::string& file);
    // Logs the file and notes it, once.
    void note(const std::string& file);
    // Notes a file whose loss was logged where it was loaded (once).
    void name(const std::string& file);
    bool empty() const { return _text.empty(); }
    // One box, titled "Error", for every picture noted; nothing when none was.
    void report() const;

private:
    std::set<std::string> _files;
    std::string _text;
};

// A sprite of file; null (noted) when it is missing or unreadable. Autoreleased.
fw::Sprite* MakePictureSprite(MissingPictures& missing, const std::string& file);
// A game button with file as its only picture; null (noted) when it is missing or unreadable.
// Autoreleased.
vyk_Button* MakePictureButton(MissingPictures& missing, const std::string& file);
