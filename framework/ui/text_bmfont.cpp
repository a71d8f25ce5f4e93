// ui::TextBMFont: a bitmap-font label whose size is the widget's.
#include "framework/ui/text_bmfont.h"

#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/scene/label.h"

namespace fw::ui {

// Shows a string through a Label only while a bitmap font is loaded. The string is kept in _text
// apart from the label, so setFntFile and setString may come in either order. Both end in
// labelChanged, which passes the label's size to Widget and, through onSizeChanged, centres the
// label.
TextBMFont* TextBMFont::create()
{
    auto* text = new TextBMFont();
    if (text->init()) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& filename)
{
    TextBMFont* widget = create();
    // A font that fails to load still yields a widget, just one with an empty label.
    if (widget) {
        widget->setFntFile(filename);
        widget->setString(text);
    }
    return widget;
}

bool TextBMFont::init()
{
    if (!_labelRenderer) {
        _labelRenderer = Label::create();
        addRendererChild(_labelRenderer, -1);
    }
    return Widget::init();
}

void TextBMFont::setFntFile(const std::string& fileName)
{
    // The label would fall back to a system font; a bitmap-font widget shows nothing instead.
    if (fileName.empty() || !FileUtils::getInstance()->isFileExist(fileName)) {
        log("TextBMFont: cannot load font %s", fileName.c_str());
        _fontLoaded = false;
    } else {
        _fontLoaded = _labelRenderer->setBMFontFilePath(fileName);
        if (!_fontLoaded) log("TextBMFont: cannot load font %s", fileName.c_str());
    }
    // Emptying the label also removes text drawn in an earlier font; a later successful load puts
    // _text back.
    _labelRenderer->setString(_fontLoaded ? _text : std::string());
    labelChanged();
}

void TextBMFont::setString(const std::string& text)
{
    _text = text;
    // Without a font the text is only stored, and the label stays empty.
    if (_fontLoaded) _labelRenderer->setString(text);
    labelChanged();
}

Size TextBMFont::getVirtualRendererSize() const
{
    return _labelRenderer ? _labelRenderer->getContentSize() : Size::ZERO;
}

Node* TextBMFont::getVirtualRenderer()
{
    return _labelRenderer;
}

void TextBMFont::labelChanged()
{
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
}

void TextBMFont::onSizeChanged()
{
    if (!_labelRenderer) return;
    _labelRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    _labelRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

} // namespace fw::ui
