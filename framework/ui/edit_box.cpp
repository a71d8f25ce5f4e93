// ui::EditBox: background, labels, the editing session and the text it takes.
#include "framework/ui/edit_box.h"

#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_custom.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_custom.h"
#include "framework/runtime/event_listener_keyboard.h"
#include "framework/scene/label.h"
#include "framework/ui/scale9_sprite.h"
#include "framework/window/glview.h"
#include "framework/window/glview_sdl.h"

namespace fw::ui {

namespace {

// Space between the box's left edge and its text.
constexpr float TEXT_PADDING = 5.0f;

// True for bytes of the form 10xxxxxx, which in UTF-8 never start a character; the text helpers
// count and cut only at the other bytes.
bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Counts every byte that starts a character, so "aé", three bytes long, gives 2.
std::size_t countCharacters(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char byte : text)
        if (!isContinuationByte(byte)) ++count;
    return count;
}

// The first characters of text, at most limit of them; no character is split.
std::string firstCharacters(const std::string& text, std::size_t limit)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(static_cast<unsigned char>(text[i]))) continue;
        // The cut falls at the start of the first character beyond the limit, so the continuation
        // bytes of the last kept one stay with it. For "aéb" and limit 2, the loop returns at byte
        // 3 with "aé".
        if (count == limit) return text.substr(0, i);
        ++count;
    }
    return text;
}

// Does nothing while the director has no view.
void setTextInput(bool open)
{
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setIMEKeyboardState(open);
}

} // namespace

// Set by openKeyboard and cleared by endEditing or the destructor. It is a plain pointer that
// holds no reference, so it must not outlast the box.
EditBox* EditBox::s_editingBox = nullptr;

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite,
                         Scale9Sprite* disabledSprite)
{
    auto* box = new EditBox();
    if (box->initWithSizeAndBackgroundSprite(size, normalSprite, pressedSprite, disabledSprite)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

EditBox::~EditBox()
{
    // A box destroyed while editing clears the shared pointer and switches text input off itself;
    // the delegate is not told.
    if (s_editingBox == this) {
        s_editingBox = nullptr;
        setTextInput(false);
    }
    removeInputListeners();
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite,
                                              Scale9Sprite* pressedSprite, Scale9Sprite* disabledSprite)
{
    // Checked before anything is built, because every other state falls back to this background. A
    // false return makes create delete the box and return null.
    if (!normalSprite) {
        fw::log("EditBox: a normal background is required");
        return false;
    }
    if (!Widget::init()) return false;
    _normalBackground = normalSprite;
    // Backgrounds go in at -1 and labels at 1, so the text draws over whichever background shows.
    addRendererChild(_normalBackground, -1);
    if (pressedSprite) {
        _pressedBackground = pressedSprite;
        addRendererChild(_pressedBackground, -1);
    }
    if (disabledSprite) {
        _disabledBackground = disabledSprite;
        addRendererChild(_disabledBackground, -1);
    }
    _textLabel = Label::createWithSystemFont("", "", static_cast<float>(_fontSize));
    _placeHolderLabel = Label::createWithSystemFont("", "", static_cast<float>(_placeholderFontSize));
    if (!_textLabel || !_placeHolderLabel) return false;
    // With the anchor at the middle of the left edge, a longer text grows to the right and stays
    // centred vertically. In a box of 200 by 40, layoutChildren puts this point at (5, 20).
    _textLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
    _placeHolderLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
    _textLabel->setTextColor(_fontColor);
    _placeHolderLabel->setTextColor(_placeholderFontColor);
    addRendererChild(_textLabel, 1);
    addRendererChild(_placeHolderLabel, 1);

    // The size given by the caller counts from here on, not one taken from a renderer, so this
    // comes before setContentSize.
    ignoreContentAdaptWithSize(false);
    setContentSize(size);
    setTouchEnabled(true);
    // The backgrounds have all been added by now; this hides the others and leaves the normal one
    // showing.
    onPressStateChangedToNormal();
    refreshLabels();
    return true;
}

void EditBox::setText(const char* text)
{
    // A null pointer counts as empty text. Unlike insertText and deleteBackward, this path does
    // not call editBoxTextChanged.
    std::string value = text ? text : "";
    if (_maxLength > 0) value = firstCharacters(value, static_cast<std::size_t>(_maxLength));
    _text = value;
    refreshLabels();
}

void EditBox::setPlaceHolder(const char* placeHolder)
{
    _placeHolder = placeHolder ? placeHolder : "";
    refreshLabels();
}

void EditBox::setFontSize(int fontSize)
{
    _fontSize = fontSize;
    _textLabel->setSystemFontSize(static_cast<float>(fontSize));
    layoutChildren();
}

void EditBox::setFontColor(const Color3B& color)
{
    setFontColor(Color4B(color));
}

void EditBox::setFontColor(const Color4B& color)
{
    _fontColor = color;
    _textLabel->setTextColor(color);
}

void EditBox::setPlaceholderFontSize(int fontSize)
{
    _placeholderFontSize = fontSize;
    _placeHolderLabel->setSystemFontSize(static_cast<float>(fontSize));
    layoutChildren();
}

void EditBox::setPlaceholderFontColor(const Color3B& color)
{
    setPlaceholderFontColor(Color4B(color));
}

void EditBox::setPlaceholderFontColor(const Color4B& color)
{
    _placeholderFontColor = color;
    _placeHolderLabel->setTextColor(color);
}

void EditBox::openKeyboard()
{
    if (_editing) return;
    if (!isVisible() || !isAncestorsVisible() || !isEnabled() || !isAncestorsEnabled()) return;
    // The other box must finish first: its endEditing switches text input off and clears
    // s_editingBox, which would undo this session's setup if it ran later. Its delegate therefore
    // hears of the end before this one hears of the beginning.
    if (s_editingBox) s_editingBox->closeKeyboard();
    _editing = true;
    s_editingBox = this;
    setTextInput(true);
    // Holds the box through the callback, which may drop the last other reference to it.
    retain();
    if (_delegate) _delegate->editBoxEditingDidBegin(this);
    release();
}

void EditBox::closeKeyboard()
{
    endEditing(true, EditBoxDelegate::EditBoxEndAction::UNKNOWN);
}

void EditBox::endEditing(bool notify, EditBoxDelegate::EditBoxEndAction action)
{
    // Makes a repeated end harmless: setVisible(false) and setEnabled(false) call closeKeyboard
    // whether or not a session is open.
    if (!_editing) return;
    // The session state is cleared before the delegate runs, so a callback that calls
    // closeKeyboard returns at once and one that calls openKeyboard starts a new session.
    _editing = false;
    if (s_editingBox == this) s_editingBox = nullptr;
    setTextInput(false);
    if (!notify) return;
    // The delegate may remove the box from its parent; it stays alive until all have run.
    retain();
    // The pointer is tested again before each call because a callback may replace or clear the
    // delegate. The action comes first, then the plain end, and editBoxReturn last, only for
    // RETURN.
    if (_delegate) _delegate->editBoxEditingDidEndWithAction(this, action);
    if (_delegate) _delegate->editBoxEditingDidEnd(this);
    if (_delegate && action == EditBoxDelegate::EditBoxEndAction::RETURN) _delegate->editBoxReturn(this);
    release();
}

void EditBox::insertText(const std::string& utf8Text)
{
    if (!_editing) return;
    std::string addition;
    addition.reserve(utf8Text.size());
    // In SINGLE_LINE mode both line break characters are dropped, so "a\r\nb" is added as "ab".
    // This happens before the length check, so dropped characters use up none of the limit.
    for (char c : utf8Text)
        if (_inputMode != InputMode::SINGLE_LINE || (c != '\n' && c != '\r')) addition.push_back(c);
    if (_maxLength > 0) {
        const std::size_t used = countCharacters(_text);
        const std::size_t limit = static_cast<std::size_t>(_maxLength);
        // Only the room left is filled: with a maximum of 5 and "abc" in the box, typing "defg"
        // adds "de". The test for used >= limit also keeps the unsigned subtraction from wrapping
        // when the text is already longer than the maximum.
        addition = used >= limit ? std::string() : firstCharacters(addition, limit - used);
    }
    // Input that was filtered or cut down to nothing causes no change and no callback.
    if (addition.empty()) return;
    _text += addition;
    refreshLabels();
    retain();
    if (_delegate) _delegate->editBoxTextChanged(this, _text);
    release();
}

void EditBox::deleteBackward()
{
    if (!_editing || _text.empty()) return;
    // Steps back from the last byte to the one that starts its character, then erases from there.
    // For "aé" the cut moves from byte 2 to byte 1 and leaves "a".
    std::size_t cut = _text.size() - 1;
    while (cut > 0 && isContinuationByte(static_cast<unsigned char>(_text[cut]))) --cut;
    _text.erase(cut);
    refreshLabels();
    retain();
    if (_delegate) _delegate->editBoxTextChanged(this, _text);
    release();
}

void EditBox::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    layoutChildren();
}

void EditBox::setVisible(bool visible)
{
    // The base call comes first, so a delegate told of the end finds the box already hidden and
    // cannot reopen it through openKeyboard.
    Widget::setVisible(visible);
    if (!visible) closeKeyboard();
}

void EditBox::setEnabled(bool enabled)
{
    Widget::setEnabled(enabled);
    if (!enabled) closeKeyboard();
}

void EditBox::onEnter()
{
    Widget::onEnter();
    addInputListeners();
}

void EditBox::onExit()
{
    // Leaving the stage drops the session quietly: the scene around it is going away.
    endEditing(false, EditBoxDelegate::EditBoxEndAction::UNKNOWN);
    removeInputListeners();
    Widget::onExit();
}

void EditBox::addInputListeners()
{
    // Keeps a second call from registering another pair of listeners, which would insert typed
    // text twice.
    if (_keyListener) return;
    _keyListener = EventListenerKeyboard::create();
    _keyListener->retain();
    // Keys typed into the box are not game keys: they stop here while the box edits.
    _keyListener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
        if (!_editing) return;
        // Stops every key during a session, not just those handled below. Characters are not taken
        // from here; they arrive through the text listener.
        event->stopPropagation();
        if (key == EventKeyboard::KeyCode::KEY_BACKSPACE) {
            deleteBackward();
        } else if (key == EventKeyboard::KeyCode::KEY_ENTER || key == EventKeyboard::KeyCode::KEY_KP_ENTER ||
                   key == EventKeyboard::KeyCode::KEY_RETURN) {
            endEditing(true, EditBoxDelegate::EditBoxEndAction::RETURN);
        }
    };
    _keyListener->onKeyReleased = [this](EventKeyboard::KeyCode, Event* event) {
        if (_editing) event->stopPropagation();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyListener, this);

    // The event's user data is read as a null-terminated UTF-8 string. Text that arrives outside
    // this box's session is ignored.
    _textListener = EventListenerCustom::create(GLViewSDL::EVENT_TEXT_INPUT, [this](EventCustom* event) {
        const auto* text = static_cast<const char*>(event->getUserData());
        if (_editing && text) insertText(text);
    });
    _textListener->retain();
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_textListener, this);
}

void EditBox::removeInputListeners()
{
    if (_keyListener) {
        _eventDispatcher->removeEventListener(_keyListener);
        safeRelease(_keyListener);
    }
    if (_textListener) {
        _eventDispatcher->removeEventListener(_textListener);
        safeRelease(_textListener);
    }
}

void EditBox::releaseUpEvent()
{
    // The base handling runs first, so openKeyboard checks the visible and enabled state as that
    // handling left it.
    Widget::releaseUpEvent();
    openKeyboard();
}

void EditBox::showBackground(Scale9Sprite* background)
{
    // Hides all the backgrounds before showing one, so two never overlap. With no pressed sprite,
    // the pressed state passes null here and the normal background comes back.
    for (Scale9Sprite* sprite : {_normalBackground, _pressedBackground, _disabledBackground})
        if (sprite) sprite->setVisible(false);
    (background ? background : _normalBackground)->setVisible(true);
}

void EditBox::onPressStateChangedToNormal()
{
    // A state change that comes before the background is set is ignored;
    // initWithSizeAndBackgroundSprite calls this again once the backgrounds are in place.
    if (_normalBackground) showBackground(_normalBackground);
}

void EditBox::onPressStateChangedToPressed()
{
    if (_normalBackground) showBackground(_pressedBackground);
}

void EditBox::onPressStateChangedToDisabled()
{
    if (_normalBackground) showBackground(_disabledBackground);
}

void EditBox::refreshLabels()
{
    // Lets the call pass before the labels exist. Afterwards exactly one label is visible, chosen
    // by whether the text is empty.
    if (!_textLabel) return;
    _textLabel->setString(_text);
    _placeHolderLabel->setString(_placeHolder);
    _textLabel->setVisible(!_text.empty());
    _placeHolderLabel->setVisible(_text.empty());
}

void EditBox::layoutChildren()
{
    // setContentSize may run before the background and labels are made; the last setContentSize in
    // the init places them.
    if (!_normalBackground || !_textLabel) return;
    const Vec2 centre(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    for (Scale9Sprite* sprite : {_normalBackground, _pressedBackground, _disabledBackground}) {
        if (!sprite) continue;
        sprite->setPreferredSize(_contentSize);
        sprite->setPosition(centre);
    }
    _textLabel->setPosition(Vec2(TEXT_PADDING, centre.y));
    _placeHolderLabel->setPosition(Vec2(TEXT_PADDING, centre.y));
}

} // namespace fw::ui
