// Tests of the game-pad stand-in: the SDL backend on SDL's virtual joysticks (no hardware and
// no window needed), and the scripted backend's counters.
#include "platform/game_pads.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Button order of SDL's automatic mapping for a virtual game controller.
enum VirtualButton {
    // The values count up from 0 and go to SDL as raw button indexes, so the order must not
    // change: VA is 0, VBack 4, VUp 11 and VDown 12.
    VA,
    VB,
    VX,
    VY,
    VBack,
    VGuide,
    VStart,
    VLStick,
    VRStick,
    VLShoulder,
    VRShoulder,
    VUp,
    VDown
};
// Indexes 0 to 5, one for each of the six axes plug() attaches; the triggers are plain axes too, 4
// and 5.
enum VirtualAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

class SdlPads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but GoogleTest still runs TearDown.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        platform::setPadBackend(nullptr); // the SDL backend
    }

    void TearDown() override
    {
        // Runs from the last device down because detaching one moves the later ones to lower
        // indexes; the devices still to be visited keep theirs. Joysticks that are not virtual are
        // left alone.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        platform::setPadBackend(nullptr);
        // Balances the SDL_InitSubSystem in SetUp, since SDL counts the users of a subsystem.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Plugs a virtual pad in and answers its joystick, opened so the test can move it.
    SDL_Joystick* plug()
    {
        // Six axes, fifteen buttons and no hat, so the directional pad is set through buttons such
        // as VUp. The result is a device index, negative on failure, and it can shift when another
        // pad goes.
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        EXPECT_GE(device, 0) << SDL_GetError();
        SDL_Joystick* joystick = SDL_JoystickOpen(device);
        opened.push_back(joystick);
        // Lets SDL process the new device before the test first reads its slot.
        SDL_GameControllerUpdate();
        return joystick;
    }

    // Finds the pad by its instance id, which stays the same while device indexes move: once the
    // first of two pads is gone, the second drops from index 1 to 0.
    void unplug(SDL_Joystick* joystick)
    {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_GameControllerUpdate();
    }

    // Uses EXPECT_TRUE because GoogleTest's ASSERT macros need a function returning void; after a
    // failed read the test goes on with whatever s holds.
    static platform::PadState state(int slot)
    {
        platform::PadState s;
        EXPECT_TRUE(platform::getPadState(slot, s)) << "slot " << slot;
        return s;
    }

    std::vector<SDL_Joystick*> opened;
};

TEST_F(SdlPads, StateCarriesButtonsSticksUpwardsAndEightBitTriggers)
{
    SDL_Joystick* pad = plug();
    platform::PadCapabilities caps;
    EXPECT_TRUE(platform::getPadCapabilities(0, caps));
    EXPECT_FALSE(platform::getPadCapabilities(1, caps));

    const platform::PadState first = state(0);
    EXPECT_EQ(first.buttons, 0);
    // No SDL update or change lies between the two reads, so the number must be the same.
    EXPECT_EQ(state(0).packetNumber, first.packetNumber) << "an unchanged pad keeps its packet number";

    SDL_JoystickSetVirtualButton(pad, VA, 1);
    SDL_JoystickSetVirtualButton(pad, VBack, 1);
    SDL_JoystickSetVirtualButton(pad, VUp, 1);
    SDL_JoystickSetVirtualAxis(pad, LeftX, 32767);
    SDL_JoystickSetVirtualAxis(pad, LeftY, -32768); // pushed fully up
    SDL_JoystickSetVirtualAxis(pad, RightY, 1000);  // a little down
    SDL_JoystickSetVirtualAxis(pad, LeftTrigger, 32767);
    SDL_JoystickSetVirtualAxis(pad, RightTrigger, -32768); // released
    // Values set on a virtual joystick take effect only at the next update, so the reads below
    // depend on this call.
    SDL_GameControllerUpdate();

    const platform::PadState moved = state(0);
    // Only growth is required; how far the number steps for several changes in one update is left
    // open.
    EXPECT_GT(moved.packetNumber, first.packetNumber);
    EXPECT_EQ(moved.buttons, platform::PAD_A | platform::PAD_BACK | platform::PAD_DPAD_UP);
    EXPECT_EQ(moved.thumbLX, 32767);
    // SDL counts down as positive, so the sign is flipped: -32768 would become 32768, one more
    // than 16 signed bits hold, and is cut to 32767.
    EXPECT_EQ(moved.thumbLY, 32767) << "up is positive and clamped";
    EXPECT_EQ(moved.thumbRY, -1000);
    // Both ends of the trigger axis are checked: 32767 gives 255 and -32768 gives 0.
    EXPECT_EQ(moved.leftTrigger, 255);
    EXPECT_EQ(moved.rightTrigger, 0);
}

TEST_F(SdlPads, APadKeepsItsSlotAndANewPadTakesTheLowestFreeOne)
{
    SDL_Joystick* first = plug();
    SDL_Joystick* second = plug();
    // A different button held on each pad shows which pad a slot is reading.
    SDL_JoystickSetVirtualButton(second, VB, 1);
    SDL_GameControllerUpdate();
    EXPECT_EQ(state(1).buttons, platform::PAD_B);

    unplug(first);
    platform::PadState s;
    EXPECT_FALSE(platform::getPadState(0, s)) << "an unplugged pad frees its slot";
    EXPECT_EQ(state(1).buttons, platform::PAD_B) << "the other pad keeps its slot";

    // Slot 0 is free and slot 1 still taken, so this pad must land in 0 and leave 2 empty, as the
    // reads below check.
    SDL_Joystick* third = plug();
    SDL_JoystickSetVirtualButton(third, VY, 1);
    SDL_GameControllerUpdate();
    EXPECT_EQ(state(0).buttons, platform::PAD_Y) << "a new pad takes the lowest free slot";
    EXPECT_FALSE(platform::getPadState(2, s));
    EXPECT_FALSE(platform::getPadState(4, s)) << "slots beyond the fourth do not exist";
}

TEST(ScriptedPads, ChangesStepThePacketAndReadsAreCounted)
{
    auto scripted = std::make_unique<platform::ScriptedPads>();
    // Keeps a plain pointer for steering the pads, as the unique_ptr is empty after the move. It
    // must not be used once the backend is replaced at the end of the test.
    platform::ScriptedPads* pads = scripted.get();
    platform::setPadBackend(std::move(scripted));
    platform::PadState s;
    EXPECT_FALSE(platform::getPadState(2, s));
    pads->present[2] = true;
    platform::PadState pressed;
    pressed.buttons = platform::PAD_X;
    // The pressed state carries no packet number set by the test; change() steps the slot's own,
    // which then reads 1.
    pads->change(2, pressed);
    ASSERT_TRUE(platform::getPadState(2, s));
    EXPECT_EQ(s.buttons, platform::PAD_X);
    EXPECT_EQ(s.packetNumber, 1u);
    // The failed read before the pad was present counts as well as the successful one, which makes
    // 2.
    EXPECT_EQ(pads->stateReads[2], 2);
    platform::setPadBackend(nullptr);
}

} // namespace
