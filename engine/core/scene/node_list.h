// The node list of a scene file: the "Nodes" text, one entry per node, separated by ";".
// An entry is a name, ":" and up to nine comma-separated fields:
//   place id, tag, z, parent tag, parent name, kind (0 plain, 2 parallax node, 3 parallax
//   layer), side ("back" or any other text for the front), ratio x, ratio y.
// The text is parsed into fixed-size records; the scene builds its tree from them
// (vyk_Scene::HandleNodeList). Parallax layers are vyk_ParallaxSlot nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/nodes/vyk_slot.h"

// Kinds of a node record.
enum : int32_t {
    vykNodeKind_Plain = 0,
    vykNodeKind_Parallax = 2,
    vykNodeKind_ParallaxLayer = 3,
};

// Layer kinds of a node in the scene (vyk_Scene::GetNodeLayerKind).
enum : int32_t {
    vykLayerKind_None = -1,          // no node
    vykLayerKind_Node = 0,           // any other node, also one without parent
    vykLayerKind_Root = 1,           // the root layer
    vykLayerKind_Parallax = 2,       // the back or front parallax node
    vykLayerKind_ParallaxLayer = 3,  // a child of a parallax node
};

// The deepest a node of a scene may hang: levels of parents above it, the scene included.
// Moves that would nest a node deeper are refused (logged): the framework draws, enters and
// releases a tree recursively, a level at a time, and this bound keeps that within a default
// 8 MB stack even in the sanitizer build. 2500 places each hung into the "Base" slot of the
// one before take a little over 5000 levels.
constexpr int vykcom_MaxNodeDepth = 5120;

// One entry of the node list.
struct vyk_NodeRecord
{
    static constexpr std::size_t NameSize = 60; // with the terminating zero

    char name[NameSize] = {};
    int32_t placeId = -1;
    int32_t tag = -1;
    int32_t z = 0;
    int32_t parentTag = -1;
    char parentName[NameSize] = {};
    int32_t kind = vykNodeKind_Plain;
    uint8_t back = 1;
    float ratioX = 0.0f;
    float ratioY = 0.0f;
};

// Parses text into count records (count = the number of ";"-separated pieces). An empty text
// gives no records. Bad entries are logged and keep the start values of their record; names
// longer than 59 characters are cut. False (logged, no records) when the records cannot be
// allocated.
bool vykcom_ParseNodesList(const std::string& text, std::unique_ptr<vyk_NodeRecord[]>& records,
                           int32_t& count);

// A parallax layer: a slot with the parallax ratio it was added with.
class vyk_ParallaxSlot : public vyk_Slot
{
public:
    static vyk_ParallaxSlot* create(float ratioX, float ratioY);
    ~vyk_ParallaxSlot() override = default;

    float GetRatioX() const { return _ratioX; }
    float GetRatioY() const { return _ratioY; }

protected:
    vyk_ParallaxSlot(float ratioX, float ratioY) : _ratioX(ratioX), _ratioY(ratioY) {}

private:
    float _ratioX;
    float _ratioY;
};
