// BMFontConfiguration: the contents of a bitmap-font description (.fnt, text form): line
// height, base line, texture size, page image files and per-character rectangles, offsets
// and advances, plus kerning pairs. Parsing needs no GL and no files (parseText works on
// bytes), so metrics can be measured headless. Lines or fields that do not make sense are
// skipped with a log line; a description with no usable character or page fails.
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace fw {

struct BMFontDef
{
    uint32_t charID = 0;
    Rect rect; // in the page image, pixels, origin top-left
    int xOffset = 0;
    int yOffset = 0; // from the top of the line to the top of the glyph
    int xAdvance = 0;
    int page = 0;
};

class BMFontConfiguration : public Ref
{
public:
    // The configuration of a .fnt file, cached by full path; null (and a log line) when the
    // file is missing or unusable.
    static BMFontConfiguration* create(const std::string& fntFile);
    // Parses description text; pages stay relative names. Null when unusable.
    static BMFontConfiguration* createWithText(const char* text, std::size_t size, const std::string& source);
    static void purgeCachedData();

    int getCommonHeight() const { return _commonHeight; }
    int getBase() const { return _base; }
    int getScaleW() const { return _scaleW; }
    int getScaleH() const { return _scaleH; }
    // Page id -> image path (full path when loaded from a file, else as written).
    const std::unordered_map<int, std::string>& getPages() const { return _pages; }
    // Null for a character the font lacks.
    const BMFontDef* getCharacter(uint32_t charID) const;
    std::size_t getCharacterCount() const { return _chars.size(); }
    // Extra advance between first and second (0 when the pair has none).
    int getKerningAmount(uint32_t first, uint32_t second) const;

private:
    BMFontConfiguration() = default;
    bool parse(const char* text, std::size_t size, const std::string& source);

    int _commonHeight = 0;
    int _base = 0;
    int _scaleW = 0;
    int _scaleH = 0;
    std::unordered_map<int, std::string> _pages;
    std::unordered_map<uint32_t, BMFontDef> _chars;
    std::unordered_map<uint64_t, int> _kerning;
};

} // namespace fw
