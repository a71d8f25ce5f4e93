// Place content on the sample start scene: what its adjust data shows (sprite, atlas
// texture, particles, extra content, button widget, lettering, sound), a table of content
// rows giving the expected child nodes in the place's slots, replacement releasing the old
// node, and bad content texts logged with no content and no crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/content_creation.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/effects/button_widget.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log_capture.h"
#include "framework/particles/particle_system.h"
#include "framework/runtime/touch.h"
#include "framework/scene/sprite.h"
#include "framework/ui/button.h"
#include "framework/ui/text_bmfont.h"

namespace {

using vyktest::LoadedSceneTest;

// Fixture for tests on the "start" scene. The three places are held as raw pointers taken once in
// SetUp, so they hold good only while that scene is loaded and the place still exists. A test that
// releases a place has to look it up again by name, as the clear test does for door.
class PlaceContentTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        scene = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
        ASSERT_NE(scene, nullptr);
        ground = placeNamed("ground");
        door = placeNamed("door");
        sign = placeNamed("sign");
        // A fatal failure in SetUp makes googletest skip the test body, so tests can use the three
        // pointers without checking them again.
        ASSERT_TRUE(ground && door && sign);
    }

    // The cast is unchecked, so the place's base node must be a vyk_Node. kind is one of its Slot
    // constants, and childrenOf uses the result without a null test, so the slot has to exist.
    static vyk_Node* slotOf(const vyk_ActivePlace* place, int kind)
    {
        return static_cast<vyk_Node*>(place->baseNode)->GetSlot(kind);
    }

    // The children of the slot that are of type T.
    template <typename T> static std::vector<T*> childrenOf(const vyk_ActivePlace* place, int kind)
    {
        std::vector<T*> found;
        // The dynamic_cast also accepts classes derived from T and passes over other children,
        // such as the nodes of places that hang in the slot. Matches keep the order of
        // getChildren().
        for (fw::Node* child : slotOf(place, kind)->getChildren())
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        return found;
    }

    // Sets a row of place at run time and answers the value kept for it.
    std::string setRow(vyk_ActivePlace* place, const char* row, const char* value)
    {
        // The row goes in through the same call the engine offers for run-time changes. The answer
        // is read back from the scene's adjust map under the node's tag, an underscore and the row
        // name. It can differ from the text passed in: backslashes come back turned, and a sprite
        // that can't be loaded leaves an empty text.
        vykcom_SetActivePlaceParamByName(place->baseNode, row, value);
        return scene->GetAdjustMap()[std::to_string(place->baseNode->getTag()) + "_" + row].asString();
    }

    vyk_Scene* scene = nullptr;
    vyk_ActivePlace* ground = nullptr;
    vyk_ActivePlace* door = nullptr;
    vyk_ActivePlace* sign = nullptr;
};

// Checks that each node is in its slot and also that the place's own field points at that same
// node. The size assertions are fatal so that the index [0] after them is never taken on an empty
// vector.
TEST_F(PlaceContentTest, SampleStartSceneShowsItsContent)
{
    // ground: a sprite and particles in Base, the flag in Extra.
    ASSERT_EQ(childrenOf<fw::Sprite>(ground, vyk_Node::SlotBase).size(), 1u);
    EXPECT_EQ(ground->sprite, childrenOf<fw::Sprite>(ground, vyk_Node::SlotBase)[0]);
    ASSERT_EQ(childrenOf<fw::ParticleSystem>(ground, vyk_Node::SlotBase).size(), 1u);
    EXPECT_EQ(ground->particles, childrenOf<fw::ParticleSystem>(ground, vyk_Node::SlotBase)[0]);
    const auto flags = childrenOf<fw::Sprite>(ground, vyk_Node::SlotExtra);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0]->getPosition(), fw::Vec2(-70, 0));
    EXPECT_EQ(flags[0]->getLocalZOrder(), 1);

    // door: its picture through the texture rows, as big as its touch size.
    auto* texture = dynamic_cast<fw::Sprite*>(door->texture);
    // The cast gives null both when door has no texture and when it is some other kind of node, so
    // this one assertion covers both before the pointer is used.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getParent(), slotOf(door, vyk_Node::SlotBase));
    // A negative order puts the picture behind siblings of the slot that have order 0 or more.
    EXPECT_EQ(texture->getLocalZOrder(), -1);
    EXPECT_EQ(texture->getTextureRect(), fw::Rect(0, 0, 64, 64));

    // sign: a button, the lettering in the place's font and a looping sound.
    EXPECT_NE(dynamic_cast<fw::ui::Button*>(sign->widget), nullptr);
    auto* lettering = dynamic_cast<fw::ui::TextBMFont*>(sign->lettering);
    ASSERT_NE(lettering, nullptr);
    EXPECT_EQ(lettering->getString(), "START");
    EXPECT_EQ(lettering->getLocalZOrder(), 2);
    EXPECT_STREQ(sign->font, "fonts/sample.fnt");
    EXPECT_EQ(sign->soundName, "hum.mp3");
    // A valid id shows that the sound was really started; the name in soundName alone would not
    // prove that.
    EXPECT_NE(sign->soundId, fw::experimental::AudioEngine::INVALID_AUDIO_ID);
}

// Loads a second scene after the one from SetUp, so the fixture's scene and place pointers must
// not be used from here on. The crate is looked up after the load for the same reason.
TEST_F(PlaceContentTest, Level1CrateShowsTheRightHalfOfTheAtlas)
{
    ASSERT_NE(vykcom_LoadScene("level1", "rlu", false, nullptr, nullptr), nullptr);
    vyk_ActivePlace* crate = placeNamed("crate");
    ASSERT_NE(crate, nullptr);
    auto* texture = dynamic_cast<fw::Sprite*>(crate->texture);
    ASSERT_NE(texture, nullptr);
    // The rectangle is 64 wide and starts at x = 64, where the door's in the start scene starts at
    // x = 0, so a lost or swapped offset shows here.
    EXPECT_EQ(texture->getTextureRect(), fw::Rect(64, 0, 64, 64));
}

// One content row and what it should produce. The pointer to member lets a single test body read
// whichever field of the place belongs to the row.
struct ContentCase
{
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    const char* place;
    const char* row;
    const char* value;
    int slot;
    std::function<bool(fw::Node*)> isExpected; // the kind of child the row makes
    fw::Node* vyk_ActivePlace::*field;         // where the place keeps it (null: none)
    const char* kept;                          // the value kept for the row
};

bool isSprite(fw::Node* node)
{
    return dynamic_cast<fw::Sprite*>(node) != nullptr;
}

class ContentRowsTest : public PlaceContentTest, public ::testing::WithParamInterface<ContentCase>
{
};

// Sets the row once and finds the node it made, then sets the same row again and checks that the
// place let go of the first node and holds a new one. Rows without a field add to the slot instead
// of replacing, so for them the test ends after the first half.
TEST_P(ContentRowsTest, RowMakesTheExpectedChildAndReplacingReleasesTheOld)
{
    const ContentCase& c = GetParam();
    vyk_ActivePlace* place = placeNamed(c.place);
    fw::Node* slot = slotOf(place, c.slot);
    // Taken before the row is set. It serves the adding rows, where the count must grow by exactly
    // one; a replacing row may start with old content, as the sign's lettering does, so its count
    // would prove nothing.
    const std::size_t before = slot->getChildrenCount();

    EXPECT_EQ(setRow(place, c.row, c.value), c.kept);
    fw::Node* made = nullptr;
    // For a row with a field, the child must be of the right kind and also be the very node the
    // place keeps. This ties the slot and the field together and passes over similar children that
    // came from elsewhere.
    for (fw::Node* child : slot->getChildren())
        if (c.isExpected(child) && (c.field == nullptr || child == place->*(c.field))) made = child;
    ASSERT_NE(made, nullptr) << c.row;
    if (c.field == nullptr) {
        EXPECT_EQ(slot->getChildrenCount(), before + 1);
        return;
    }

    // The test's own reference keeps the old node alive through the replacement. Without it the
    // checks on its parent and count could read freed memory, and a new node could be given the
    // same address and look like the old one.
    made->retain();
    // The same value is set on purpose: the row has to build a new node even when its text has not
    // changed.
    setRow(place, c.row, c.value);
    // Drops references that still wait in the autorelease pool. Otherwise the count below could
    // include one of those, and not just the test's.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(made->getParent(), nullptr) << "the old node left the tree";
    EXPECT_EQ(made->getReferenceCount(), 1u) << "only the test holds the old node";
    EXPECT_NE(place->*(c.field), made);
    EXPECT_NE(place->*(c.field), nullptr);
    // Gives back the reference from retain(). The checks above are EXPECTs, which don't leave the
    // test on failure, so this line is still reached and the node does not leak.
    made->release();
}

// The Sprite row uses a backslash to show that the kept text has it turned. The AddContent row has
// stray separators at both ends, which must be skipped without spoiling the item between them, and
// the kept text still contains them. Its fields here are file, slot, position, z order, an empty
// one and an opacity in percent.
const ContentCase contentCases[] = {
    {"Sprite", "door", "Sprite", "img\\sun.png", vyk_Node::SlotBase, isSprite, &vyk_ActivePlace::sprite,
     "img/sun.png"},
    {"Texture", "sign", "Texture", "img/atlas.png", vyk_Node::SlotBase, isSprite, &vyk_ActivePlace::texture,
     "img/atlas.png"},
    {"Particles", "door", "Particles", "particles/sparks.plist", vyk_Node::SlotBase,
     [](fw::Node* node) { return dynamic_cast<fw::ParticleSystem*>(node) != nullptr; },
     &vyk_ActivePlace::particles, "particles/sparks.plist"},
    {"Widget", "door", "Widget", "button@ui/button.png", vyk_Node::SlotBase,
     [](fw::Node* node) { return dynamic_cast<fw::ui::Button*>(node) != nullptr; }, &vyk_ActivePlace::widget,
     "button@ui/button.png"},
    {"Lettering", "sign", "Lettering", "HELLO", vyk_Node::SlotBase,
     [](fw::Node* node) { return dynamic_cast<fw::ui::TextBMFont*>(node) != nullptr; },
     &vyk_ActivePlace::lettering, "HELLO"},
    {"AddContentSprite", "door", "AddContent", "&sprite=img/flag.png;Extra;5,6;3;;50&&", vyk_Node::SlotExtra,
     [](fw::Node* node) {
         // 50 percent of 255 is 127.5, which ends up as 128.
         return isSprite(node) && node->getPosition() == fw::Vec2(5, 6) && node->getLocalZOrder() == 3 &&
                node->getOpacity() == 128;
     },
     nullptr, "&sprite=img/flag.png;Extra;5,6;3;;50&&"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ContentRowsTest, ::testing::ValuesIn(contentCases),
                         [](const ::testing::TestParamInfo<ContentCase>& info) { return info.param.name; });

// The 70 letters are cut to 60 both in the kept row and in the place's font field. The font file
// isn't looked for until the lettering is made, so the Font row succeeds with a name that has no
// file, and the Lettering row is the one that logs.
TEST_F(PlaceContentTest, FontComesBeforeLetteringAndAFontIsCutTo60Characters)
{
    const std::string longName(70, 'f');
    EXPECT_EQ(setRow(door, "Font", longName.c_str()), longName.substr(0, 60));
    EXPECT_EQ(std::string(door->font), longName.substr(0, 60));
    fw::LogCapture log;
    // The text is kept although no lettering node could be made, unlike a failed Sprite row, which
    // keeps an empty text.
    EXPECT_EQ(setRow(door, "Lettering", "HI"), "HI");
    EXPECT_EQ(door->lettering, nullptr);
    EXPECT_EQ(log.count("Can't find font file:" + longName.substr(0, 60) + " for Lettering door"), 1u);
}

// Clearing a slot releases everything that hangs in it, so the place must also forget its pointers
// into that slot, and only those: clearing Extra leaves the sprite in Base alone.
TEST_F(PlaceContentTest, AddContentClearRemovesTheSlotAndForgetsWhatItHeld)
{
    ASSERT_NE(ground->sprite, nullptr);
    ASSERT_NE(ground->particles, nullptr);
    setRow(ground, "AddContent", "clear=Extra");
    EXPECT_NE(ground->sprite, nullptr) << "clearing Extra keeps the sprite";
    setRow(ground, "AddContent", "clear=Base");
    EXPECT_EQ(ground->sprite, nullptr);
    EXPECT_EQ(ground->particles, nullptr) << "the particles went with the Base slot";
    EXPECT_EQ(placeNamed("door"), nullptr) << "door hung in ground's Base slot and was released with it";
    // Setting particles again after the clear must not touch the removed system.
    EXPECT_EQ(setRow(ground, "Particles", "particles/sparks.plist"), "particles/sparks.plist");
    // Runs the scene once more after the clear, so that a pointer to a released node left in the
    // tree or in the place would be used here.
    headless->frame();
}

// With the second text, working strictly from left to right would add the sprite and then clear
// it, leaving none. One sprite at (1, 2) for both texts shows that the clear is carried out first.
TEST_F(PlaceContentTest, AddContentClearsASlotBeforeItFillsItWhateverTheOrderOfTheText)
{
    for (const char* text :
         {"clear=Extra&sprite=img/flag.png;Extra;1,2", "sprite=img/flag.png;Extra;1,2&clear=Extra"}) {
        SCOPED_TRACE(text);
        // Puts a sprite at (7, 7) for the clear to remove. In the second round the sprite left by
        // the first round is there too, and one clear has to take both.
        setRow(door, "AddContent", "sprite=img/flag.png;Extra;7,7");
        setRow(door, "AddContent", text);
        const auto sprites = childrenOf<fw::Sprite>(door, vyk_Node::SlotExtra);
        ASSERT_EQ(sprites.size(), 1u) << "the earlier sprite was cleared, the new one kept";
        EXPECT_EQ(sprites[0]->getPosition(), fw::Vec2(1, 2));
    }
}

// An icon hangs directly on the base node and not in a slot, and starts hidden. A missing picture
// leaves the field null but keeps the row's text, so the kept value does not tell whether there is
// an icon.
TEST_F(PlaceContentTest, IconFindsItsPictureAsASpriteFileDoes)
{
    EXPECT_EQ(setRow(sign, "Icon", "img\\flag"), "img/flag") << "backslashes turned";
    auto* icon = static_cast<fw::Sprite*>(sign->icon);
    ASSERT_NE(icon, nullptr) << "\".png\" was added";
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->getParent(), sign->baseNode);

    fw::LogCapture log;
    EXPECT_EQ(setRow(door, "Icon", "img/missing"), "img/missing");
    EXPECT_EQ(door->icon, nullptr);
    EXPECT_EQ(log.count("Can't load sprite img/missing.png"), 1u);
}

TEST_F(PlaceContentTest, ParticlesParamsRemakeTheSystemWithTheirValues)
{
    // Used only to compare addresses. The row replaces the system, so the old one may be gone and
    // must not be read through this pointer.
    fw::Node* before = ground->particles;
    setRow(ground, "ParticlesParams", "maxParticles=7;angle=45");
    auto* system = dynamic_cast<fw::ParticleSystem*>(ground->particles);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system, before);
    EXPECT_EQ(system->getTotalParticles(), 7);
    setRow(ground, "ParticlesParams", "");
    EXPECT_EQ(ground->particles, system) << "an empty text does nothing";
}

TEST_F(PlaceContentTest, WidgetTouchEndedCallsTheWidgetProc)
{
    // The probe is a lambda without captures, so it can reach the count only if that is static. A
    // static outlives the test, hence the reset on the next line for repeated runs.
    static int calls;
    calls = 0;
    // The hook puts the probe under the name that the row's text gives before the colon, and the
    // part in braces arrives as the params map. It has to be there before the row is set and stay
    // until the touches are done.
    vyktest::ProcHook hook("widgetprobe",
                           [](uint32_t code, void*, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t,
                              intptr_t, intptr_t, intptr_t) -> int32_t {
                               EXPECT_EQ(code, 0x50001u);
                               EXPECT_STREQ(place->name, "sign");
                               EXPECT_EQ((*params)["k"].asString(), "v");
                               ++calls;
                               return 1;
                           });
    EXPECT_EQ(setRow(sign, "WidgetProc", "widgetprobe:{k=v}"), "widgetprobe:{k=v}");
    // The kept text becomes empty while the proc stays in place, so the two can differ. The
    // touches below run the proc set by the line before.
    EXPECT_EQ(setRow(sign, "WidgetProc", ""), "");
    ASSERT_NE(sign->widgetProc.handler, nullptr) << "an empty text keeps the proc";
    auto* button = dynamic_cast<fw::ui::Widget*>(sign->widget);
    ASSERT_NE(button, nullptr);
    const fw::Size size = button->getContentSize();
    // The touch is given in world coordinates, and the button must accept it in onTouchBegan, so
    // the point is taken well inside: the middle of its own size, converted from its local space.
    const fw::Vec2 centre = button->convertToWorldSpace(fw::Vec2(size.width / 2, size.height / 2));
    fw::Touch touch;
    touch.setTouchInfo(0, centre.x, centre.y);
    ASSERT_TRUE(button->onTouchBegan(&touch, nullptr));
    button->onTouchCancelled(&touch, nullptr);
    EXPECT_EQ(calls, 0) << "a cancelled touch calls nothing";
    // A cancelled touch is over, so a new one has to begin before it can end and call the proc.
    ASSERT_TRUE(button->onTouchBegan(&touch, nullptr));
    button->onTouchEnded(&touch, nullptr);
    EXPECT_EQ(calls, 1);
}

// SetMaterial remembers the name even when it has nothing to apply and answers false. The second
// argument, when true, leaves the remembered name as it was. A mask of 8 passes the call to the
// places below instead of the place's own sprite.
TEST_F(PlaceContentTest, MaterialNamesAreRememberedAndChildPlacesFollowMask8)
{
    ASSERT_TRUE(door->SetSprite("img/flag.png"));
    auto* sprite = static_cast<fw::Sprite*>(door->sprite);
    // With the state set to null, any material applied later would show as a state that is not
    // null.
    sprite->setGLProgramState(nullptr);
    // The scene has no material: the sprite keeps its program and nothing was applied.
    ASSERT_EQ(scene->GetMaterialProperties(), nullptr);
    EXPECT_FALSE(door->SetMaterial("glow", false, 1));
    EXPECT_EQ(sprite->getGLProgramState(), nullptr);
    EXPECT_EQ(door->materialName, "glow");
    door->SetMaterial("", false, 1);
    EXPECT_EQ(door->requestedMaterialName, "glow") << "an empty name takes the remembered one";
    door->SetMaterialByName("dim", true, 1);
    EXPECT_EQ(door->materialName, "glow") << "kept";
    EXPECT_EQ(door->requestedMaterialName, "dim");

    // Sent to ground but checked on door, which gets the name because it hangs below ground.
    EXPECT_FALSE(ground->SetMaterial("shade", false, 8));
    EXPECT_EQ(sprite->getGLProgramState(), nullptr);
    EXPECT_EQ(door->requestedMaterialName, "shade") << "door hangs in ground's Base slot";
    EXPECT_FALSE(sign->SetMaterial("shade", false, 1)) << "sign has no sprite";
}

// ---- Bad content texts ------------------------------------------------------------------------

struct BadCase
{
    // Ends the test's name, so it must be unique and hold no spaces or punctuation.
    const char* name;
    const char* row;
    const char* value;
    const char* message; // logged
    const char* kept;    // the value kept for the row
};

class BadContentTest : public PlaceContentTest, public ::testing::WithParamInterface<BadCase>
{
};

// Each text goes to door, which starts with a texture and none of the four fields checked at the
// end, so anything found there came from the bad row.
TEST_P(BadContentTest, IsLoggedAndMakesNoContent)
{
    const BadCase& c = GetParam();
    // door starts with a texture only; a fresh place shows what a bad row adds.
    const std::size_t baseChildren = slotOf(door, vyk_Node::SlotBase)->getChildrenCount();
    const std::size_t extraChildren = slotOf(door, vyk_Node::SlotExtra)->getChildrenCount();
    fw::LogCapture log;
    EXPECT_EQ(setRow(door, c.row, c.value), c.kept);
    EXPECT_GE(log.count(c.message), 1u) << c.message;
    // A frame after the failure shows that the scene still runs with what the row left behind.
    headless->frame();
    std::size_t expectedBase = baseChildren;
    // A Texture row removes the old picture before it tries the new one, so a failure leaves door
    // with one child fewer than before and no picture.
    if (std::string(c.row) == "Texture") --expectedBase; // the old texture went first
    EXPECT_EQ(slotOf(door, vyk_Node::SlotBase)->getChildrenCount(), expectedBase);
    EXPECT_EQ(slotOf(door, vyk_Node::SlotExtra)->getChildrenCount(), extraChildren);
    EXPECT_EQ(door->sprite, nullptr);
    EXPECT_EQ(door->particles, nullptr);
    EXPECT_EQ(door->widget, nullptr);
    EXPECT_EQ(door->lettering, nullptr);
}

// After a failure the Sprite, Texture, Particles and Widget rows keep an empty text, while
// Lettering and AddContent keep what was written. The malformed particles case names a file that
// exists, the sample font, so it gets past the search and fails on the content.
const BadCase badCases[] = {
    {"MissingSprite", "Sprite", "img/missing.png", "Can't load sprite img/missing.png", ""},
    {"TextureNotPowerOfTwo", "Texture", "img/flag.png", "Texture file:img/flag.png must be power of two.",
     ""},
    {"MissingTexture", "Texture", "img/none", "Can't find Texture file:img/none.", ""},
    {"MissingParticles", "Particles", "particles/none.plist", "Can't load particles particles/none.plist",
     ""},
    {"MalformedParticles", "Particles", "fonts/sample.fnt", "Can't load particles fonts/sample.fnt", ""},
    {"ButtonWithoutImage", "Widget", "BUTTON", "Button door need at least 1 image: BUTTON", ""},
    {"ConfirmButtonWithOneImage", "Widget", "BUTTONCONFBTN@ui/button.png",
     "ButtonConfBtn door need at least 2 image: BUTTONCONFBTN@ui/button.png", ""},
    {"ButtonImageMissing", "Widget", "BUTTON@ui/none.png", "Can't add widget:BUTTON@ui/none.png", ""},
    {"UnknownWidgetKind", "Widget", "SLIDER@ui/button.png", "Can't add widget:SLIDER@ui/button.png", ""},
    {"LetteringWithoutFont", "Lettering", "HI", "Can't find font file: for Lettering door", "HI"},
    {"AddContentMissingSprite", "AddContent", "sprite=img/missing.png;Base;1,2",
     "Can't load Content sprite img/missing.png", "sprite=img/missing.png;Base;1,2"},
    {"AddContentArmature", "AddContent", "armature=hero;Extra;0,0;3;walk;50",
     "Can't load Content armature hero", "armature=hero;Extra;0,0;3;walk;50"},
    {"AddContentMalformedFields", "AddContent", "sprite=img/none.png;Nowhere;a,b;zz;;x",
     "Can't load Content sprite img/none.png", "sprite=img/none.png;Nowhere;a,b;zz;;x"},
};

INSTANTIATE_TEST_SUITE_P(Texts, BadContentTest, ::testing::ValuesIn(badCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

} // namespace
