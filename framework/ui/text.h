// ui::Text: a widget showing a line of text in a system or TrueType font (a font name that is
// a file is loaded as TrueType). Its content size is the text's.
#pragma once
#include "framework/ui/widget.h"
#include <string>

namespace fw {
class Label;
}

namespace fw::ui {

class Text : public Widget
{
public:
    static Text* create();
    static Text* create(const std::string& textContent, const std::string& fontName, float fontSize);
    bool init() override;
    virtual bool init(const std::string& textContent, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setTextColor(const Color4B& color);
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

protected:
    Text() = default;
    void onSizeChanged() override;

private:
    void applyFont();
    void labelChanged();

    Label* _labelRenderer = nullptr;
    std::string _fontName;
    float _fontSize = 10.0f;
};

} // namespace fw::ui
