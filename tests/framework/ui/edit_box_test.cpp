// ui::EditBox on the headless view: the editing session a tap starts, text that arrives only
// during it, the delegate's events in order, the maximum length in UTF-8 characters, keys
// kept from the game while typing, and one box editing at a time.
#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_keyboard.h"
#include "framework/ui/edit_box.h"
#include "framework/ui/scale9_sprite.h"
#include "framework/window/glview_sdl.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace {

using fw::EventKeyboard;
using fw::ui::EditBox;
using fw::ui::EditBoxDelegate;

// Simulated taps, typed text and key presses drive an EditBox here, and its text, editing flag and
// reported events are compared with what a session should give. RecordingDelegate writes every
// callback as one string in order of arrival, so a whole session can be checked against one
// vector. The fixture's addBox puts a box with such a delegate into the scene. A tap on the box
// has to come before type or press, because text reaches a box only while it edits. imeOpen looks
// at the same session from the view's side.
struct RecordingDelegate : EditBoxDelegate
{
    std::vector<std::string> events;
    bool removeOnReturn = false;

    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { events.push_back("changed " + text); }
    void editBoxReturn(EditBox* box) override
    {
        // The text is copied into the event before the possible removal, so the box is not read
        // after it has left its parent.
        events.push_back(std::string("return ") + box->getText());
        if (removeOnReturn) box->removeFromParent();
    }
    void editBoxEditingDidEndWithAction(EditBox*, EditBoxEndAction action) override
    {
        // The action is stored as its integer value. In these tests Enter gives 3 and a tap on
        // another box gives 0.
        events.push_back("end action " + std::to_string(static_cast<int>(action)));
    }
};

class EditBoxTest : public uitest::UiTest
{
protected:
    // A 200 x 40 box centred at (x, y).
    EditBox* addBox(float x, float y, RecordingDelegate* delegate)
    {
        // The empty sprite stands in as the background, because create returns null without one.
        EditBox* box = EditBox::create(fw::Size(200, 40), fw::ui::Scale9Sprite::create());
        box->setPosition(fw::Vec2(x, y));
        box->setDelegate(delegate);
        scene->addChild(box);
        return box;
    }
    void type(const char* text) { headless.typeText(text); }
    void press(EventKeyboard::KeyCode key) { headless.pressKey(key); }
    bool imeOpen() const { return headless.view()->isIMEKeyboardOpen(); }

    // Googletest builds a new fixture for each test, so the event list starts empty.
    RecordingDelegate delegate;
};

TEST_F(EditBoxTest, TextArrivesOnlyDuringTheSessionATapStarts)
{
    EditBox* box = addBox(480, 320, &delegate);
    // Text set from code reports no change: the event list checked below starts with "begin", not
    // with "changed go".
    box->setText("go");
    type("x");
    EXPECT_STREQ(box->getText(), "go") << "no text before the session";
    EXPECT_FALSE(imeOpen());

    tap(480, 320);
    ASSERT_TRUE(box->isEditing());
    EXPECT_TRUE(imeOpen());
    EXPECT_EQ(EditBox::getEditingBox(), box);
    // Two letters typed in one call make one change, from "go" to "goal". Backspace then reports
    // "goa" as a change of its own.
    type("al");
    press(EventKeyboard::KeyCode::KEY_BACKSPACE);
    press(EventKeyboard::KeyCode::KEY_ENTER);
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(imeOpen());
    // Enter reports the end action first, then the end, and the return last, when the text is
    // final.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"begin", "changed goal", "changed goa", "end action 3",
                                                         "end", "return goa"}));

    type("z");
    EXPECT_STREQ(box->getText(), "goa") << "no text after the session";

    // A hidden box takes no tap; hiding a box that edits ends its session.
    tap(480, 320);
    ASSERT_TRUE(box->isEditing());
    box->setVisible(false);
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(imeOpen());
    tap(480, 320);
    EXPECT_FALSE(box->isEditing());
    // The list is not cleared after the first session, so its last entry would be a return if
    // hiding the box sent one.
    EXPECT_EQ(delegate.events.back(), "end") << "a hidden box ends without a return";
}

TEST_F(EditBoxTest, MaximumLengthCountsUtf8Characters)
{
    struct Case
    {
        int maxLength;
        const char* before;
        const char* typed;
        const char* after;
    };
    // A hex escape takes in every hex digit that follows it, so a new case must not put a digit or
    // a letter from a to f directly after one.
    const Case cases[] = {
        {5, "", "h\xC3\xA9llo w\xC3\xB6rld", "h\xC3\xA9llo"},                        // é is one character
        {3, "ab", "\xC3\xBC\xE2\x82\xAC", "ab\xC3\xBC"},                             // ü fits, € does not
        {2, "", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC"}, // three-byte characters
        {0, "", "no\nlimit\r", "nolimit"},                                           // one line, no limit
        {2, "ab", "c", "ab"},                                                        // already full
    };
    EditBox* box = addBox(480, 320, &delegate);
    box->setInputMode(EditBox::InputMode::SINGLE_LINE);
    // One session serves the whole table; the limit and the text change while the box is editing.
    tap(480, 320);
    ASSERT_TRUE(box->isEditing());
    for (const Case& c : cases) {
        // The limit is lifted first because setText cuts to it as well, so one left over from the
        // previous case could shorten this starting text.
        box->setMaxLength(0);
        box->setText(c.before);
        box->setMaxLength(c.maxLength);
        // Clearing after the setup leaves just the events of the typing to count.
        delegate.events.clear();
        type(c.typed);
        EXPECT_STREQ(box->getText(), c.after) << c.typed;
        // The comparison is by content. "ab" with "c" refused gives no event, while the five
        // characters accepted in the first case give a single one.
        EXPECT_EQ(delegate.events.size(), std::string(c.before) == c.after ? 0u : 1u)
            << "a change is reported once, no change not at all";
    }

    box->setMaxLength(4);
    box->setText("abcdefg");
    EXPECT_STREQ(box->getText(), "abcd") << "set text is cut to the limit too";
    box->setText("a\xE2\x82\xAC");
    // The euro sign is three bytes in UTF-8, so removing one byte would leave a broken character
    // behind the "a".
    press(EventKeyboard::KeyCode::KEY_BACKSPACE);
    EXPECT_STREQ(box->getText(), "a") << "backspace removes the whole character";
}

TEST_F(EditBoxTest, KeysStopAtTheBoxWhileItEdits)
{
    EditBox* box = addBox(480, 320, &delegate);
    int gameKeys = 0;
    auto* gameListener = fw::EventListenerKeyboard::create();
    gameListener->onKeyPressed = [&gameKeys](EventKeyboard::KeyCode, fw::Event*) { ++gameKeys; };
    headless.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(gameListener, scene);

    // This press before the session shows that the listener works, so the unchanged count later
    // means something.
    press(EventKeyboard::KeyCode::KEY_A);
    EXPECT_EQ(gameKeys, 1);
    tap(480, 320);
    press(EventKeyboard::KeyCode::KEY_A);
    // The Enter that ends the session is kept from the game too, so the count is still 1 although
    // the box has stopped editing.
    press(EventKeyboard::KeyCode::KEY_ENTER);
    EXPECT_EQ(gameKeys, 1) << "typing does not reach the game";
    EXPECT_FALSE(box->isEditing());
    press(EventKeyboard::KeyCode::KEY_A);
    EXPECT_EQ(gameKeys, 2);
}

TEST_F(EditBoxTest, OneBoxEditsAtATime)
{
    RecordingDelegate other;
    EditBox* first = addBox(480, 100, &delegate);
    EditBox* second = addBox(480, 500, &other);
    tap(480, 100);
    tap(480, 500);
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    // Losing the session to another box gives action 0 and an end, but no return.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"begin", "end action 0", "end"}));
    type("b");
    EXPECT_STREQ(first->getText(), "");
    EXPECT_STREQ(second->getText(), "b");

    // A box that leaves the stage while editing drops its session and the text input.
    second->removeFromParent();
    // The editing box is shared by the whole class, so it must not go on pointing to a box that
    // has left the scene.
    EXPECT_EQ(EditBox::getEditingBox(), nullptr);
    EXPECT_FALSE(imeOpen());
}

TEST_F(EditBoxTest, DelegateMayRemoveTheBoxOnReturn)
{
    delegate.removeOnReturn = true;
    // Counted before the box is added, so an equal count at the end proves the removal.
    const std::size_t childrenBefore = scene->getChildrenCount();
    addBox(480, 320, &delegate);
    tap(480, 320);
    type("bye");
    press(EventKeyboard::KeyCode::KEY_KP_ENTER);
    // The box is removed inside this last callback, and no further event may follow it. The
    // keypad's Enter ends the session like the main one.
    EXPECT_EQ(delegate.events.back(), "return bye");
    EXPECT_EQ(scene->getChildrenCount(), childrenBefore);
}

TEST_F(EditBoxTest, CreationNeedsANormalBackground)
{
    // The catcher has to exist before create runs, or the message would be missed.
    uitest::LogCatcher log;
    EXPECT_EQ(EditBox::create(fw::Size(10, 10), nullptr), nullptr);
    EXPECT_TRUE(log.contains("EditBox: a normal background is required"));
}

} // namespace
