// ui::TextBMFont: a widget showing text in a bitmap font (.fnt). Its content size is the
// text's. A missing or unusable font logs and shows nothing; the text is kept and appears once
// a usable font is set.
#pragma once
#include "framework/ui/widget.h"
#include <string>

namespace fw {
class Label;
}

namespace fw::ui {

class TextBMFont : public Widget
{
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& filename);
    bool init() override;

    void setFntFile(const std::string& fileName);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

protected:
    TextBMFont() = default;
    void onSizeChanged() override;

private:
    void labelChanged();

    Label* _labelRenderer = nullptr;
    std::string _text;
    bool _fontLoaded = false;
};

} // namespace fw::ui
