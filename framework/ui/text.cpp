// ui::Text: a label whose size is the widget's.
#include "framework/ui/text.h"

#include "framework/base/file_utils.h"
#include "framework/scene/label.h"

namespace fw::ui {

// Keeps a Label child and the widget's content size in step. Changes of string or font go to the
// label first and then through labelChanged, which hands the label's new size to Widget; that
// calls back onSizeChanged, which centres the label. Font name and size are stored here because
// applyFont needs both whenever one changes.
Text* Text::create()
{
    auto* text = new Text();
    if (text->init()) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

Text* Text::create(const std::string& textContent, const std::string& fontName, float fontSize)
{
    auto* text = new Text();
    if (text->init(textContent, fontName, fontSize)) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

bool Text::init()
{
    // Made before Widget::init, which asks getVirtualRendererSize for the first content size.
    if (!_labelRenderer) {
        _labelRenderer = Label::create();
        addRendererChild(_labelRenderer, -1);
    }
    if (!Widget::init()) return false;
    applyFont();
    return true;
}

bool Text::init(const std::string& textContent, const std::string& fontName, float fontSize)
{
    if (!Text::init()) return false;
    _fontName = fontName;
    _fontSize = fontSize;
    applyFont();
    setString(textContent);
    return true;
}

void Text::applyFont()
{
    // The choice is made again on each call, so a new name can switch between a font file and a
    // system font.
    if (!_fontName.empty() && FileUtils::getInstance()->isFileExist(_fontName)) {
        _labelRenderer->setTTFFont(_fontName, _fontSize);
    } else {
        _labelRenderer->setSystemFontName(_fontName);
        _labelRenderer->setSystemFontSize(_fontSize);
    }
    labelChanged();
}

void Text::setString(const std::string& text)
{
    _labelRenderer->setString(text);
    labelChanged();
}

const std::string& Text::getString() const
{
    return _labelRenderer->getString();
}

void Text::setFontSize(float size)
{
    _fontSize = size;
    applyFont();
}

void Text::setFontName(const std::string& name)
{
    _fontName = name;
    applyFont();
}

void Text::setTextColor(const Color4B& color)
{
    _labelRenderer->setTextColor(color);
}

Size Text::getVirtualRendererSize() const
{
    return _labelRenderer ? _labelRenderer->getContentSize() : Size::ZERO;
}

Node* Text::getVirtualRenderer()
{
    return _labelRenderer;
}

void Text::labelChanged()
{
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
}

void Text::onSizeChanged()
{
    if (!_labelRenderer) return;
    _labelRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    // With a custom size of 200 x 40 the label's centre goes to (100, 20), whatever the text's own
    // size.
    _labelRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

} // namespace fw::ui
