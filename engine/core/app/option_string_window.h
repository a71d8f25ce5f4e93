// Making the game window for the option string's window option. The window class itself is
// chosen by the program: it installs a factory (the desktop window), tests install one that
// makes headless views. Every window made here gets the raw-input hook of the option
// services, except the default window made when no window option worked.
#pragma once

#include <functional>
#include <string>

#include "framework/base/geometry.h"

namespace fw {
class GLView;
}

// Makers of the game window; each returns an autoreleased view, or null on failure.
struct vykcom_GLViewFactory
{
    std::function<fw::GLView*(const std::string& name)> createWithFullScreen;
    std::function<fw::GLView*(const std::string& name, const fw::Rect& frame, float frameZoom,
                              bool resizable)>
        createWithRect;
};

// Replaces the factory (a default-made record removes it: no window can be made).
void vykcom_SetGLViewFactory(vykcom_GLViewFactory factory);

// The frame size of the window made when no window option worked.
constexpr float vykcom_DefaultViewWidth = 960.0f;
constexpr float vykcom_DefaultViewHeight = 640.0f;

// Full screen: warns "Can't change video resolution in fullscreen mode. Using current
// resolution." when a size was asked for, then makes a full-screen window at the desktop's
// mode. Windowed: a resizable window of width x height (0 read as 1024 and 768), zoom 1.
// The adjust-edit flag is accepted and changes nothing. Hooks raw input into the new window.
fw::GLView* vykcom_CreateGLView(const std::string& name, int width, int height, bool fullScreen,
                                bool adjustEdit);
// A full-screen window at the desktop's mode, with the raw-input hook.
fw::GLView* vykcom_CreateFullScreenGLView(const std::string& name);
// A window of the default size at zoom 1, without the raw-input hook.
fw::GLView* vykcom_CreateDefaultGLView(const std::string& name);
