// Label: line breaking, TrueType rendering into a texture, bitmap-font glyph quads.
#include "framework/scene/label.h"

#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/render/bmfont_configuration.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/image.h"
#include "framework/render/renderer.h"
#include "framework/render/texture2d.h"
#include "framework/render/texture_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

namespace fw {

// Turns a string and a font into textured quads and submits them for drawing. Changes to the text,
// font, alignment or wrap width pass through updateContent(), which drops the old quads, breaks
// the text into lines, lays them out and colours the result. The layout branch depends on whether
// _bmFont is set: if not, _font renders the lines into one texture; if so, glyphs are taken from
// page textures. Both branches fill _quads and describe slices of it in _runs, which draw() turns
// into one command each. A font setter therefore has to settle _bmFont and _font before it calls
// updateContent().
const char* const Label::SYSTEM_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

// Largest text image made, in pixels per side.
constexpr int MAX_TEXT_IMAGE_SIDE = 8192;

// Starts SDL_ttf on first need, so a program that shows only bitmap fonts does not start it here.
// The library state is shared by all labels, and a failed start is tried again on the next call.
bool ensureTTF()
{
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log("Label: SDL_ttf cannot start: %s", TTF_GetError());
        return false;
    }
    return true;
}

// Compares the end of the name without regard to case, so "Title.TTF" passes. Only the name is
// lowered, so the suffixes passed in must be lower case.
bool looksLikeFontFile(const std::string& name)
{
    auto endsWith = [&](const char* suffix) {
        const std::size_t n = std::strlen(suffix);
        if (name.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            // The cast matters because std::tolower is undefined for negative values, which a
            // plain char holding a UTF-8 byte can have.
            if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i])
                return false;
        }
        return true;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

// Next code point of UTF-8 text; malformed bytes give U+FFFD and advance one byte.
uint32_t nextCodePoint(const std::string& text, std::size_t* at)
{
    // The caller must pass *at below text.size(), since the lead byte is read without a check.
    // Each path moves *at forward by at least one, which is what ends the callers' loops.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = *at;
    const unsigned char lead = s[i];
    int extra = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
        *at = i + 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // The high bits of the lead byte give the number of continuation bytes, and its remaining
        // low bits start the code point. For E2 82 AC, extra is 2 and cp starts at 2.
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        *at = i + 1;
        return 0xFFFD;
    }
    // The last continuation byte would sit at i + extra, so a sequence cut off by the end of the
    // text is rejected before anything past it is read.
    if (i + static_cast<std::size_t>(extra) >= n) {
        *at = i + 1;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = s[i + static_cast<std::size_t>(k)];
        // A continuation byte must look like 10xxxxxx. On a mismatch only the lead byte is
        // consumed, so the byte that broke the sequence is read again as a possible lead.
        if ((c & 0xC0) != 0x80) {
            *at = i + 1;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits. Continuing E2 82 AC: 2 becomes 2 * 64 + 2 = 130,
        // then 130 * 64 + 44 = 8364, which is U+20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    *at = i + static_cast<std::size_t>(extra) + 1;
    return cp;
}

} // namespace

// The label is returned autoreleased, so a caller that wants to keep it must retain it or add it
// to a parent. Returns null when allocation or init() fails.
Label* Label::create()
{
    auto* label = new (std::nothrow) Label();
    if (label && label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

// The fields are set directly rather than through their setters, so the content is built once, by
// setTTFFont() at the end. A font that cannot be opened still gives a label, because the result of
// setTTFFont() is not passed on.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    Label* label = create();
    if (!label) return nullptr;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_dimensions = dimensions;
    label->_text = text;
    label->setTTFFont(fontFilePath, fontSize);
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment)
{
    Label* label = create();
    if (!label) return nullptr;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_dimensions = dimensions;
    label->_text = text;
    // Must come before setSystemFontName(), which opens the font at the current _fontSize and
    // builds the content.
    label->_fontSize = fontSize;
    label->setSystemFontName(font);
    return label;
}

Label* Label::createWithBMFont(const std::string& bmfontPath, const std::string& text,
                               TextHAlignment hAlignment, int maxLineWidth, const Vec2& imageOffset)
{
    Label* label = create();
    if (!label) return nullptr;
    label->_hAlignment = hAlignment;
    // A negative width becomes 0, which means no wrapping. The width, offset and text must all be
    // in place before setBMFontFilePath() does the layout.
    label->_maxLineWidth = static_cast<float>(std::max(0, maxLineWidth));
    label->_imageOffset = imageOffset;
    label->_text = text;
    label->setBMFontFilePath(bmfontPath);
    return label;
}

Label::Label() = default;

Label::~Label()
{
    closeFont();
    safeRelease(_bmFont);
    safeRelease(_textTexture);
    safeRelease(_programState);
}

bool Label::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _opacityModifyRGB = true;
    // The check keeps a second init() from retaining the program state twice. Without a program
    // state init() fails, and create() then deletes the label.
    if (!_programState) {
        _programState = GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        safeRetain(_programState);
    }
    return _programState != nullptr;
}

// Opens path at a whole point size in place of the current font. On failure _font is null and
// _fontInUse is empty, since the old font is closed first. It does not rebuild the content; the
// callers do.
bool Label::openFont(const std::string& path, float fontSize)
{
    closeFont();
    if (!ensureTTF()) return false;
    // The cap is applied before rounding so the value fits an int, and the floor keeps the size at
    // 1 or more. A size of 23.5 gives 24, 0.3 gives 1 and 5000 gives 2048.
    const int points = std::max(1, static_cast<int>(std::lround(std::min(fontSize, 2048.0f))));
    _font = TTF_OpenFont(path.c_str(), points);
    if (!_font) {
        log("Label: cannot open font %s: %s", path.c_str(), TTF_GetError());
        return false;
    }
    _fontInUse = path;
    return true;
}

void Label::closeFont()
{
    if (_font) {
        TTF_CloseFont(_font);
        _font = nullptr;
    }
    _fontInUse.clear();
}

// Puts the label into system-font mode without rebuilding the content, so callers must follow with
// updateContent(). If this font fails too, _font stays null, text measures 0 and no quads are
// made.
void Label::useSystemFontFallback(float fontSize)
{
    safeRelease(_bmFont);
    _bmFontPath.clear();
    _labelType = LabelType::STRING_TEXTURE;
    _fontSize = fontSize;
    if (!openFont(SYSTEM_FONT_PATH, fontSize)) log("Label: no system font either; the label stays empty");
}

bool Label::setTTFFont(const std::string& fontFilePath, float fontSize)
{
    // Has to happen even if the new font then fails to open: measure(), getLineHeight() and
    // updateContent() all prefer _bmFont while it is set.
    safeRelease(_bmFont);
    _bmFontPath.clear();
    _fontSize = fontSize;
    const std::string fullPath =
        fontFilePath.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(fontFilePath);
    bool ok = false;
    if (fullPath.empty()) {
        log("Label: font %s not found; using the system font", fontFilePath.c_str());
    } else {
        ok = openFont(fullPath, fontSize);
    }
    if (ok) {
        _labelType = LabelType::TTF;
    } else {
        // The label type becomes STRING_TEXTURE here, so getLabelType() reports TTF only when the
        // requested file was really opened.
        useSystemFontFallback(fontSize);
    }
    updateContent();
    return ok;
}

void Label::setSystemFontName(const std::string& font)
{
    _systemFontName = font;
    safeRelease(_bmFont);
    _bmFontPath.clear();
    _labelType = LabelType::STRING_TEXTURE;
    bool opened = false;
    // Only names ending in a font file suffix are looked up. Any other name, such as a family
    // name, is remembered in _systemFontName but shown in the system font.
    if (looksLikeFontFile(font)) {
        const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(font);
        opened = !fullPath.empty() && openFont(fullPath, _fontSize);
    }
    if (!opened) useSystemFontFallback(_fontSize);
    updateContent();
}

void Label::setSystemFontSize(float fontSize)
{
    if (_labelType == LabelType::BMFONT || fontSize == _fontSize) return;
    _fontSize = fontSize;
    // A copy is needed: openFont() takes its path by reference and closeFont() clears _fontInUse
    // before the path is used.
    const std::string path = _fontInUse;
    if (!path.empty()) openFont(path, fontSize);
    updateContent();
}

// The new configuration is loaded before the current font is touched. On success the TrueType font
// is closed; on failure the fallback drops any earlier bitmap font as well, so the label does not
// keep its previous look.
bool Label::setBMFontFilePath(const std::string& bmfontFilePath)
{
    BMFontConfiguration* configuration = BMFontConfiguration::create(bmfontFilePath);
    if (!configuration) {
        log("Label: bitmap font %s is unusable; using the system font", bmfontFilePath.c_str());
        useSystemFontFallback(DEFAULT_FALLBACK_SIZE);
        updateContent();
        return false;
    }
    closeFont();
    // Retained before the old one is released, so the object survives even if both pointers are
    // the same.
    configuration->retain();
    safeRelease(_bmFont);
    _bmFont = configuration;
    _bmFontPath = bmfontFilePath;
    _labelType = LabelType::BMFONT;
    updateContent();
    return true;
}

void Label::setString(const std::string& text)
{
    if (text == _text) return;
    _text = text;
    updateContent();
}

void Label::setTextColor(const Color4B& color)
{
    // Needs no new layout, because TrueType glyphs are rendered white and the tint lives in the
    // quad colours.
    _textColor = color;
    updateColor();
}

void Label::setAlignment(TextHAlignment hAlignment)
{
    setAlignment(hAlignment, _vAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setDimensions(float width, float height)
{
    // Negative sides become 0, which means "not set" for that side. Each side is independent: a
    // width alone wraps the text and leaves the height to the number of lines.
    const Size dimensions(std::max(0.0f, width), std::max(0.0f, height));
    if (dimensions == _dimensions) return;
    _dimensions = dimensions;
    updateContent();
}

void Label::setMaxLineWidth(float width)
{
    width = std::max(0.0f, width);
    if (width == _maxLineWidth) return;
    _maxLineWidth = width;
    updateContent();
}

// The distance from one line top to the next, used by both layouts. It is 0 when no font is open.
float Label::getLineHeight() const
{
    if (_bmFont) return static_cast<float>(_bmFont->getCommonHeight());
    if (_font) return static_cast<float>(TTF_FontLineSkip(_font));
    return 0.0f;
}

// Width of one line in the current font, without wrapping. For bitmap fonts the loop must follow
// the same advance and kerning rules as layoutBMFont(), or wrapping and alignment would disagree
// with the glyphs drawn.
float Label::measure(const std::string& text) const
{
    if (text.empty()) return 0.0f;
    if (_bmFont) {
        float width = 0.0f;
        uint32_t previous = 0;
        std::size_t at = 0;
        while (at < text.size()) {
            const uint32_t cp = nextCodePoint(text, &at);
            const BMFontDef* def = _bmFont->getCharacter(cp);
            // A character the font lacks takes no width and leaves previous alone, so kerning
            // applies between the glyphs on either side of it.
            if (!def) continue;
            width +=
                static_cast<float>(def->xAdvance + (previous ? _bmFont->getKerningAmount(previous, cp) : 0));
            previous = cp;
        }
        return width;
    }
    if (_font) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(_font, text.c_str(), &w, &h) == 0) return static_cast<float>(w);
    }
    return 0.0f;
}

void Label::breakLines()
{
    _lines.clear();
    // The width of the dimensions wins over the maximum line width, and 0 in both turns wrapping
    // off.
    const float wrapWidth = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    std::size_t start = 0;
    // The test is <= so that the piece after the last "\n" counts even when empty: "a\n" gives two
    // lines and an empty string gives one empty line. After the last piece start is size + 1,
    // which ends the loop.
    while (start <= _text.size()) {
        std::size_t end = _text.find('\n', start);
        if (end == std::string::npos) end = _text.size();
        const std::string paragraph = _text.substr(start, end - start);
        if (wrapWidth <= 0.0f || measure(paragraph) <= wrapWidth) {
            _lines.push_back({paragraph, measure(paragraph)});
        } else {
            // Greedy: as many words as fit; a word wider than the line stands alone.
            std::string current;
            std::size_t wordStart = 0;
            while (wordStart <= paragraph.size()) {
                std::size_t wordEnd = paragraph.find(' ', wordStart);
                if (wordEnd == std::string::npos) wordEnd = paragraph.size();
                const std::string word = paragraph.substr(wordStart, wordEnd - wordStart);
                const std::string candidate = current.empty() ? word : current + " " + word;
                // With a width of 100, words of 40, 50 and 30 and spaces of 5, the first two join
                // at 95. Adding the third would make 130, so they are pushed as a line and the
                // third starts the next. The check for an empty current stops a too-wide first
                // word from pushing an empty line before it.
                if (!current.empty() && measure(candidate) > wrapWidth) {
                    _lines.push_back({current, measure(current)});
                    current = word;
                } else {
                    current = candidate;
                }
                wordStart = wordEnd + 1;
            }
            _lines.push_back({current, measure(current)});
        }
        start = end + 1;
    }
}

// Rebuilds everything derived from the text and font. The runs go before the texture they point
// to, the lines must exist before layout reads them, and the colour comes last because fresh quads
// do not have it yet.
void Label::updateContent()
{
    _quads.clear();
    _runs.clear();
    safeRelease(_textTexture);
    breakLines();
    if (_bmFont) {
        layoutBMFont();
    } else {
        layoutTTF();
    }
    updateColor();
}

void Label::layoutTTF()
{
    const float lineHeight = getLineHeight();
    float textWidth = 0.0f;
    for (const Line& line : _lines)
        textWidth = std::max(textWidth, line.width);
    // The text is tested rather than _lines, since empty text still yields one line and would
    // otherwise get a line's height.
    const bool hasText = _font && !_text.empty();
    const float textHeight = hasText ? lineHeight * static_cast<float>(_lines.size()) : 0.0f;
    const Size size(_dimensions.width > 0.0f ? _dimensions.width : textWidth,
                    _dimensions.height > 0.0f ? _dimensions.height : textHeight);
    setContentSize(size);
    // The content size is already set here, so an empty label still takes up its dimensions but
    // has no texture and no quads.
    if (!hasText || size.width < 1.0f || size.height < 1.0f) return;

    const int width = std::min(MAX_TEXT_IMAGE_SIDE, static_cast<int>(std::ceil(size.width)));
    const int height = std::min(MAX_TEXT_IMAGE_SIDE, static_cast<int>(std::ceil(size.height)));
    // Four bytes per pixel, all starting at 0, so any glyph pixel with some coverage wins the
    // alpha comparison below.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                                      0);
    float top = 0.0f;
    // Rows count downwards in the image. With a height of 100 and text of 40, top is 30 for CENTER
    // and 60 for BOTTOM. Text taller than the image makes top negative, and the rows outside are
    // skipped while copying.
    if (_vAlignment == TextVAlignment::CENTER) top = (static_cast<float>(height) - textHeight) / 2.0f;
    if (_vAlignment == TextVAlignment::BOTTOM) top = static_cast<float>(height) - textHeight;

    const SDL_Color white = {255, 255, 255, 255};
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const Line& line = _lines[i];
        // An empty line has nothing to render, but i still counts it, so the blank row keeps its
        // height.
        if (line.text.empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(_font, line.text.c_str(), white);
        if (!rendered) {
            log("Label: cannot render text: %s", TTF_GetError());
            continue;
        }
        // RGBA32 fixes the byte order as R, G, B, A on every platform, which the copy relies on
        // when it reads alpha from s[3].
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) continue;
        float left = 0.0f;
        if (_hAlignment == TextHAlignment::CENTER) left = (static_cast<float>(width) - line.width) / 2.0f;
        if (_hAlignment == TextHAlignment::RIGHT) left = static_cast<float>(width) - line.width;
        const int x0 = static_cast<int>(std::floor(left));
        const int y0 = static_cast<int>(std::floor(top + lineHeight * static_cast<float>(i)));
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const int ty = y0 + y;
            if (ty < 0 || ty >= height) continue;
            // Rows are stepped by pitch, not by w * 4, because SDL may pad the end of a row.
            const auto* src =
                static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= width) continue;
                unsigned char* dst = &pixels[(static_cast<std::size_t>(ty) * width + tx) * 4];
                const unsigned char* s = src + x * 4;
                // Keep the stronger coverage where lines overlap.
                if (s[3] > dst[3]) std::memcpy(dst, s, 4);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }

    Image* image = new Image();
    if (image->initWithRawData(pixels.data(), width, height)) {
        _textTexture = new Texture2D();
        // On failure the pointer is cleared again, so the check below leaves the label without
        // quads rather than with an unusable texture.
        if (!_textTexture->initWithImage(image)) safeRelease(_textTexture);
    }
    image->release();
    if (!_textTexture) return;

    V3F_C4B_T2F_Quad quad;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The image hangs from the top of the content box. Its height was rounded up, so a box 30.5
    // high with an image of 31 puts the lower edge at -0.5 and keeps pixels at their true size.
    quad.bl.vertices = Vec3(0.0f, size.height - h, 0.0f);
    quad.br.vertices = Vec3(w, size.height - h, 0.0f);
    quad.tl.vertices = Vec3(0.0f, size.height, 0.0f);
    quad.tr.vertices = Vec3(w, size.height, 0.0f);
    // Node y points up while image rows run down, so the bottom corners take v = 1 and the top
    // corners v = 0.
    quad.bl.texCoords = {0.0f, 1.0f};
    quad.br.texCoords = {1.0f, 1.0f};
    quad.tl.texCoords = {0.0f, 0.0f};
    quad.tr.texCoords = {1.0f, 0.0f};
    _quads.push_back(quad);
    PageRun run;
    run.texture = _textTexture;
    run.quadCount = 1;
    run.command = std::make_unique<QuadCommand>();
    _runs.push_back(std::move(run));
}

void Label::layoutBMFont()
{
    const float lineHeight = getLineHeight();
    float textWidth = 0.0f;
    for (const Line& line : _lines)
        textWidth = std::max(textWidth, line.width);
    const float textHeight = _text.empty() ? 0.0f : lineHeight * static_cast<float>(_lines.size());
    const Size size(_dimensions.width > 0.0f ? _dimensions.width : textWidth,
                    _dimensions.height > 0.0f ? _dimensions.height : textHeight);
    setContentSize(size);
    if (_text.empty()) return;

    // Here y points up and firstTop is the upper edge of the first line. In a box 100 high with 40
    // of text it is 100 for TOP, 70 for CENTER and 40 for BOTTOM.
    float firstTop = size.height;
    if (_vAlignment == TextVAlignment::CENTER) firstTop = (size.height + textHeight) / 2.0f;
    if (_vAlignment == TextVAlignment::BOTTOM) firstTop = textHeight;

    // Quads gathered per page, so each page is one command.
    std::map<int, std::vector<V3F_C4B_T2F_Quad>> byPage;
    std::map<int, Texture2D*> pageTextures;
    for (const auto& page : _bmFont->getPages()) {
        Texture2D* texture = TextureCache::getInstance()->addImage(page.second);
        if (texture) {
            pageTextures[page.first] = texture;
        } else {
            log("Label: page %d of %s cannot be loaded; its glyphs are left out", page.first,
                _bmFontPath.c_str());
        }
    }
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const Line& line = _lines[i];
        float x = _imageOffset.x;
        if (_hAlignment == TextHAlignment::CENTER) x += (size.width - line.width) / 2.0f;
        if (_hAlignment == TextHAlignment::RIGHT) x += size.width - line.width;
        const float lineTop = firstTop - lineHeight * static_cast<float>(i) + _imageOffset.y;
        uint32_t previous = 0;
        std::size_t at = 0;
        while (at < line.text.size()) {
            const uint32_t cp = nextCodePoint(line.text, &at);
            const BMFontDef* def = _bmFont->getCharacter(cp);
            if (!def) continue;
            // Kerning moves the pen before the glyph is placed, and previous is 0 at the start of
            // a line, so the first glyph is not shifted.
            if (previous) x += static_cast<float>(_bmFont->getKerningAmount(previous, cp));
            previous = cp;
            auto page = pageTextures.find(def->page);
            // A glyph without an area, such as a space, or one whose page failed to load gets no
            // quad. The advance below still applies, so the rest of the line stays where measure()
            // expects it.
            if (page != pageTextures.end() && def->rect.size.width > 0.0f && def->rect.size.height > 0.0f) {
                const float texW = static_cast<float>(page->second->getPixelsWide());
                const float texH = static_cast<float>(page->second->getPixelsHigh());
                const float left = x + static_cast<float>(def->xOffset);
                // yOffset is measured down from the top of the line, so it is subtracted.
                const float top = lineTop - static_cast<float>(def->yOffset);
                const float right = left + def->rect.size.width;
                const float bottom = top - def->rect.size.height;
                // Turns the pixel rectangle into 0..1 texture coordinates. On a page 256 wide, a
                // glyph at x = 64 that is 32 wide spans 0.25 to 0.375.
                const float u0 = def->rect.origin.x / texW;
                const float u1 = (def->rect.origin.x + def->rect.size.width) / texW;
                const float v0 = def->rect.origin.y / texH;
                const float v1 = (def->rect.origin.y + def->rect.size.height) / texH;
                V3F_C4B_T2F_Quad quad;
                quad.tl.vertices = Vec3(left, top, 0.0f);
                quad.bl.vertices = Vec3(left, bottom, 0.0f);
                quad.tr.vertices = Vec3(right, top, 0.0f);
                quad.br.vertices = Vec3(right, bottom, 0.0f);
                quad.tl.texCoords = {u0, v0};
                quad.bl.texCoords = {u0, v1};
                quad.tr.texCoords = {u1, v0};
                quad.br.texCoords = {u1, v1};
                byPage[def->page].push_back(quad);
            }
            x += static_cast<float>(def->xAdvance);
        }
    }
    for (auto& page : byPage) {
        const std::vector<V3F_C4B_T2F_Quad>& quads = page.second;
        // A page with more than MAX_QUADS glyphs is split into several runs, the last one taking
        // what remains.
        for (std::size_t first = 0; first < quads.size(); first += QuadCommand::MAX_QUADS) {
            PageRun run;
            run.texture = pageTextures[page.first];
            // Kept as an index because _quads may reallocate as later runs are appended; draw()
            // turns it into a pointer once the vector is complete.
            run.firstQuad = _quads.size();
            run.quadCount = std::min(QuadCommand::MAX_QUADS, quads.size() - first);
            run.command = std::make_unique<QuadCommand>();
            _quads.insert(_quads.end(), quads.begin() + static_cast<std::ptrdiff_t>(first),
                          quads.begin() + static_cast<std::ptrdiff_t>(first + run.quadCount));
            _runs.push_back(std::move(run));
        }
    }
}

// Combines node colour, text colour and opacity in 0..255 integer steps, rounding down. Bitmap
// fonts leave out the text colour.
Color4B Label::quadColor() const
{
    unsigned r = _displayedColor.r, g = _displayedColor.g, b = _displayedColor.b, a = _displayedOpacity;
    if (!_bmFont) {
        r = r * _textColor.r / 255;
        g = g * _textColor.g / 255;
        b = b * _textColor.b / 255;
        a = a * _textColor.a / 255;
    }
    // Premultiplies the colour, and must come after the text alpha has been folded into a. A red
    // of 200 at alpha 128 becomes 200 * 128 / 255 = 100.
    if (_opacityModifyRGB) {
        r = r * a / 255;
        g = g * a / 255;
        b = b * a / 255;
    }
    return Color4B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                   static_cast<uint8_t>(a));
}

// Writes the same colour to every corner of every quad. Positions and texture coordinates stay as
// they are, so a fade costs no new layout.
void Label::updateColor()
{
    const Color4B color = quadColor();
    for (V3F_C4B_T2F_Quad& quad : _quads)
        quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
}

// Sets up each run's own command again on every call, so the current transform, blend function and
// z order apply without a rebuild. Labels without runs submit nothing.
void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (!_programState) return;
    for (PageRun& run : _runs) {
        if (!run.texture || run.quadCount == 0) continue;
        run.command->init(_globalZOrder, run.texture, _programState, _blendFunc,
                          _quads.data() + run.firstQuad, run.quadCount, transform);
        renderer->addCommand(run.command.get());
    }
}

} // namespace fw
