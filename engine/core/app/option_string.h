// The option string: the engine's one command language, run once on the command line at
// launch and again for every line typed into the developer console.
//
// A string is a row of options, each "@" followed by its key letter and value, for example
// "@f1920x1080@NAME=Tarvel@VIDEO:VSYNCNO,MAXFPS30". The whole string is upper-cased, so key
// letters and words are case-free and values reach their handlers in upper case (file names
// are found again through the file utilities' case-free fallback). Each key letter holds one
// value; a later option with the same letter replaces the earlier one. Blanks around an
// option and around its value are dropped. The game's "excommand" hook sees the options
// first and may stop the engine's handling by answering -1.
//
// Keys and words, tested in this order: A (ADJEDIT), N (NOLOWINPUT), F (window: WxH, WxH+
// or +), the default window when none exists, C (content scale), N (NAME=x, NOPOPUPMSG),
// Z (frame zoom), D (DEBUG, DEBUGBH), E (EXIT, EXLOG, EXWRN), P (PHYSIC:PAUSE), L (language),
// S (SET:SOUNDMAXINSTANCE=n;LOCALPLAYERS=n, SCENE=name), I (INFOOFF, INFOON, INFOSYS,
// INFORES, INFOVIDEO, INFOAP, INFOGG, INFOPLAYERS, INFODEVICES, IRESPATHS), R (resource folder
// or policy: RESSHOWALL, RESNOBORDER, RESFIT, RESFIXWIDTH, RESFIXHEIGHT), V (VIDEO:VSYNCYES,
// VSYNCNO, MAXFPSn). Unknown keys and words are ignored; malformed window, scale and zoom
// values show a message box.
#pragma once

#include "framework/base/value.h"

namespace fw {
class Director;
class GLView;
} // namespace fw

// The option map of a string: key letter (one upper-case character) to value.
fw::ValueMap vykcom_ParseOptionString(const char* text);

// Runs the options of text (nothing for null). view is the address of the caller's game
// window pointer: read to see whether a window exists and filled when one is made; the
// window is then made the director's view. windowName (may be null) names a window made here.
void vykcom_HandleCommand(const char* text, fw::GLView** view, fw::Director* director,
                          const char* windowName);
