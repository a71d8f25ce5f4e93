// Word tables that turn the engine's enumerations into words of scene data and back: node
// kinds reached by apply and enable commands, apply scopes, dimensions, physics shapes,
// compass models, radar modes, joints and update rates. Words are compared without regard
// to case unless noted; the readers accept a null text where noted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// ","-separated node-kind words ("Node" 1, "AP" 2, "Char" 4, "Armature" 8, "Sprite" 16,
// "Physic" 32, "Ray" 64, "Radar" 128, "Action" 256) ORed into a mask; other words are
// ignored ("All" too, so it reads as 0).
uint32_t vykcom_NodeKindMaskFromText(const std::string& text);
// "All" for exactly 255, else the words of the set bits, each followed by ",".
std::string vykcom_NodeKindMaskToText(uint32_t mask);

// Called with each word of an apply-scope list that is not a scope word, and the scope in
// force at that point.
using vykcom_ApplyScopeWordHandler = std::function<void(const std::string& word, int scope)>;

// ","-separated apply-scope words: "applyall" -1, "applyap" 1, "applychar" 2,
// "applyself" 3, "applychildren" 8. Starts at -1; the last scope word wins.
int vykcom_ApplyScopeFromText(const std::string& text,
                              const vykcom_ApplyScopeWordHandler& otherWord = nullptr);

// 1 when the text begins with "3d", else 0 ("2d", anything else and null).
int vykcom_Is3DWord(const char* text);
// "3d" for 1, "2d" for anything else.
const char* vykcom_DimensionWord(int dimension);

// Physics shape words: "None" 0, "Box" 1, "ABox" 2, "EdgeBox" 3, "Circle" 4, "Polygon" 5,
// "Chain" 6, "Segment" 7. A known word sets *fromNode (when given) to whether the shape
// takes its size from the node; null and unknown words give 0 and leave it untouched.
int vykcom_ShapeTypeFromText(const char* text, bool* fromNode);
// The word of shapes 1 to 7, "None" for anything else.
const char* vykcom_ShapeTypeName(int shape);

// Compass models, compared with case as prefixes: "CompasModelNone" -1, "CompasModel2" 0,
// "CompasModel4" 1, "CompasModel8" 2; anything else -1.
int vykcom_CompasModelFromText(const char* text);
// The word of -1, 0, 1 and 2; "" for anything else.
const char* vykcom_CompasModelName(int model);

// Radar modes: "None" -1, "Always" 0, "Only" 1, "Distance" 2; null and unknown words 1.
int vykcom_RadarModeFromText(const char* text);
// The word of the mode, "Only" for unknown modes.
const char* vykcom_RadarModeName(int mode);

// Joint words: "None" -1; plain joints "Pin" 1, "Fixed" 2, "Limit" 3, "Spring" 4,
// "Groove" 5; rotary joints "Gear" 1, "Motor" 2, "Limit" 3, "Ratchet" 5. Null and unknown -1.
int vykcom_JointTypeFromText(const char* text, bool rotary);

// Update rates by their first four characters: "none" 0, "once" 1, "2tps" 2, "5tps" 4;
// null and unknown 1.
int vykcom_UpdateRateFromText(const char* text);
// The word of 0, 1, 2 and 4; "once" for anything else.
const char* vykcom_UpdateRateName(int rate);
