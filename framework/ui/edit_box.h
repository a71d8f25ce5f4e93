// ui::EditBox: a one-line text field drawn as a 9-slice background with a label on it. A tap
// on the box (or openKeyboard) starts an editing session: the view's text input (IME) is
// switched on, typed text arrives as the view's text-input event and is appended, Backspace
// removes the last character and Enter ends the session and reports it to the delegate.
// Text reaches the box only during its session, and only one box edits at a time. The
// maximum length counts UTF-8 characters. With the text empty the placeholder shows.
#pragma once

#include "framework/base/color.h"
#include "framework/ui/widget.h"

#include <string>

namespace fw {
class EventListenerCustom;
class EventListenerKeyboard;
class Label;
} // namespace fw

namespace fw::ui {

class EditBox;
class Scale9Sprite;

// What an edit box reports about its editing session. Only editBoxReturn must be written.
class EditBoxDelegate
{
public:
    // How a session ended.
    enum class EditBoxEndAction { UNKNOWN = 0, TAB_TO_NEXT = 1, TAB_TO_PREVIOUS = 2, RETURN = 3 };

    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*editBox*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*editBox*/) {}
    virtual void editBoxTextChanged(EditBox* /*editBox*/, const std::string& /*text*/) {}
    // The user confirmed the line.
    virtual void editBoxReturn(EditBox* editBox) = 0;
    virtual void editBoxEditingDidEndWithAction(EditBox* /*editBox*/, EditBoxEndAction /*action*/) {}
};

class EditBox : public Widget
{
public:
    // The label a platform keyboard would show on its return key.
    enum class KeyboardReturnType { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4, NEXT = 5 };
    // The kind of text asked for. SINGLE_LINE drops line breaks; the other modes take any text.
    enum class InputMode { ANY = 0, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };

    // The backgrounds show in the normal, pressed (while editing) and disabled states; a
    // missing pressed or disabled one falls back to the normal one. Null without a normal one.
    static EditBox* create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite = nullptr,
                           Scale9Sprite* disabledSprite = nullptr);
    ~EditBox() override;
    virtual bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite,
                                                 Scale9Sprite* pressedSprite, Scale9Sprite* disabledSprite);

    // Sets the text, cut to the maximum length.
    void setText(const char* text);
    const char* getText() const { return _text.c_str(); }
    void setPlaceHolder(const char* placeHolder);
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }

    void setFontSize(int fontSize);
    int getFontSize() const { return _fontSize; }
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    const Color4B& getFontColor() const { return _fontColor; }
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color4B& color);

    // Most UTF-8 characters the text may hold; 0 or below: no limit. Text already longer is
    // kept; typing and setText honour the limit.
    void setMaxLength(int maxLength) { _maxLength = maxLength; }
    int getMaxLength() const { return _maxLength; }
    void setInputMode(InputMode inputMode) { _inputMode = inputMode; }
    InputMode getInputMode() const { return _inputMode; }
    void setReturnType(KeyboardReturnType returnType) { _returnType = returnType; }
    KeyboardReturnType getReturnType() const { return _returnType; }

    // Not owned; it must outlive the box or be replaced first.
    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }

    // Starts the editing session (ending another box's); nothing while hidden or disabled.
    void openKeyboard();
    // Ends the session without a return; the delegate hears editing ended.
    void closeKeyboard();
    bool isEditing() const { return _editing; }
    // The box in its editing session, or null.
    static EditBox* getEditingBox() { return s_editingBox; }

    // Text typed by the user: appended in the limits of the input mode and maximum length.
    void insertText(const std::string& utf8Text);
    // Removes the last character.
    void deleteBackward();

    void setContentSize(const Size& size) override;
    void setVisible(bool visible) override;
    void setEnabled(bool enabled) override;
    void onEnter() override;
    void onExit() override;

protected:
    EditBox() = default;
    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    void addInputListeners();
    void removeInputListeners();
    // Ends the session; with notify the delegate hears of it, with the action given.
    void endEditing(bool notify, EditBoxDelegate::EditBoxEndAction action);
    void showBackground(Scale9Sprite* background);
    void refreshLabels();
    void layoutChildren();

    static EditBox* s_editingBox;

    std::string _text;
    std::string _placeHolder;
    int _fontSize = 20;
    int _placeholderFontSize = 20;
    Color4B _fontColor = Color4B::WHITE;
    Color4B _placeholderFontColor = Color4B(128, 128, 128, 255);
    int _maxLength = 0;
    InputMode _inputMode = InputMode::ANY;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* _delegate = nullptr;
    bool _editing = false;

    Scale9Sprite* _normalBackground = nullptr;   // child
    Scale9Sprite* _pressedBackground = nullptr;  // child, may be null
    Scale9Sprite* _disabledBackground = nullptr; // child, may be null
    Label* _textLabel = nullptr;                 // child
    Label* _placeHolderLabel = nullptr;          // child
    EventListenerKeyboard* _keyListener = nullptr; // retained while on stage
    EventListenerCustom* _textListener = nullptr;  // retained while on stage
};

} // namespace fw::ui
