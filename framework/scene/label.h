// Label: a node showing a string, in one of two kinds of font.
// - TrueType (createWithTTF, createWithSystemFont): the text is rendered by SDL2_ttf into an
//   image (no GL needed) and drawn as one quad tinted by the text colour. A font file that
//   cannot be found or opened falls back to the system font (DejaVu Sans) with a log line.
// - Bitmap font (createWithBMFont): one quad per glyph from the font's page images, placed
//   from the .fnt metrics (advance, offsets, kerning, line height). A missing or unusable
//   .fnt logs and falls back to the system font at DEFAULT_FALLBACK_SIZE.
// Lines break at "\n" and, with a width set (dimensions or max line width), between words.
// The content size is the text's size, or the dimensions when they are set.
#pragma once

#include "framework/base/color.h"
#include "framework/render/render_command.h"
#include "framework/render/vertex_types.h"
#include "framework/scene/node.h"

#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;

namespace fw {

class BMFontConfiguration;
class GLProgramState;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node
{
public:
    enum class LabelType { TTF, BMFONT, STRING_TEXTURE };

    // The font used when a requested one cannot be loaded.
    static const char* const SYSTEM_FONT_PATH;
    static constexpr float DEFAULT_FALLBACK_SIZE = 24.0f;

    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithBMFont(const std::string& bmfontPath, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);

    ~Label() override;
    bool init() override;

    // Switches to a bitmap font; false (and the system-font fallback) when it is unusable.
    bool setBMFontFilePath(const std::string& bmfontFilePath);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    // Switches to a TrueType font file (the system font when it cannot be opened).
    bool setTTFFont(const std::string& fontFilePath, float fontSize);
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFontName; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _fontSize; }
    float getTTFFontSize() const { return _fontSize; }
    LabelType getLabelType() const { return _labelType; }
    // The font file actually in use ("" for a bitmap font or when no font could be opened).
    const std::string& getFontFilePathInUse() const { return _fontInUse; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Number of lines after wrapping.
    int getStringNumLines() const { return static_cast<int>(_lines.size()); }

    // Tints TrueType text (multiplied with the node colour). Bitmap fonts use the node colour.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // A box the text is laid out in (zero: fit the text). A width wraps long lines.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    // Wraps lines longer than width (0: no wrapping except at dimensions).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    float getLineHeight() const;

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // What draw() would submit: one quad for TrueType text, one per glyph for bitmap fonts.
    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const { return _quads; }
    // The texture a TrueType label draws (null for bitmap fonts and empty text).
    Texture2D* getTextTexture() const { return _textTexture; }

protected:
    Label();
    void updateColor() override;

private:
    struct Line
    {
        std::string text;
        float width = 0.0f;
    };
    struct PageRun
    {
        Texture2D* texture = nullptr; // held by the texture cache
        std::size_t firstQuad = 0;
        std::size_t quadCount = 0;
        std::unique_ptr<QuadCommand> command;
    };

    void useSystemFontFallback(float fontSize);
    bool openFont(const std::string& path, float fontSize);
    void closeFont();
    void updateContent();
    float measure(const std::string& text) const;
    void breakLines();
    void layoutTTF();
    void layoutBMFont();
    Color4B quadColor() const;

    LabelType _labelType = LabelType::STRING_TEXTURE;
    std::string _text;
    std::string _systemFontName;
    std::string _fontInUse;
    std::string _bmFontPath;
    float _fontSize = 12.0f;
    _TTF_Font* _font = nullptr;
    BMFontConfiguration* _bmFont = nullptr; // retained
    Vec2 _imageOffset;

    Color4B _textColor = Color4B::WHITE;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _dimensions;
    float _maxLineWidth = 0.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    std::vector<Line> _lines;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    std::vector<PageRun> _runs;
    Texture2D* _textTexture = nullptr;       // retained
    GLProgramState* _programState = nullptr; // retained
};

} // namespace fw
