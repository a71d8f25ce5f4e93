// ClightningBoltSprite: one flash of lightning between two points. A jagged main line made
// by repeated midpoint displacement, with side branches forking off it, drawn as glowing
// textured quads (one per piece, blended additively, all in one indexed draw).
//
// A flash (RunFlash) re-aims the branches twice, builds the whole bolt anew once and fades
// out. The endpoints are given in the parent's space: SetEndpoints runs the bolt from the
// parent's origin plus a start offset to a target node's position (seen from the parent)
// plus an end offset. Moving the endpoints of a built bolt keeps its shape: it is moved,
// turned and stretched onto them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gameplay/effects/lightning_segment.h"
#include "framework/render/render_command.h"
#include "framework/scene/sprite.h"

class Cmesh;
class CindexVBO;
class CGLProgramWithUnifos;

class ClightningBoltSprite : public fw::Sprite
{
public:
    // Most subdivision passes: a bolt of 3^8 pieces has 26244 corners, within 16-bit indices.
    static constexpr int MaxGenerationCount = 8;

    // A bolt from (0, 0) to (100, 100) with its tree made (no mesh until the endpoints are
    // set again or a flash runs). Null (logged) when the shaders or the glow texture are
    // missing or the shaders do not build.
    static ClightningBoltSprite* create();

    ClightningBoltSprite();
    ~ClightningBoltSprite() override;

    bool init() override;
    void draw(fw::Renderer* renderer, const fw::Mat4& transform, uint32_t flags) override;

    // The bolt from the parent's origin plus start to target's position, converted into the
    // parent's space, plus end (to the parent's origin plus end without a target). With
    // follow, later regenerations take the endpoints from these offsets again.
    void SetEndpoints(const fw::Vec2& start, const fw::Vec2& end, bool follow, fw::Node* target);
    // Endpoints as offsets in the parent's space; a built bolt is moved onto them.
    void SetStartAndEnd(const fw::Vec2& startOffset, const fw::Vec2& endOffset);
    // Runs one flash of duration seconds (repeating for ever unless removeAtEnd).
    void RunFlash(float duration, bool removeAtEnd);

    // A new tree for the current endpoints (the mesh is not rebuilt).
    void Generate();
    // Re-aims a random half of the main line's branches from the tips they were made with.
    void ReJitter();
    // Endpoints, tree and mesh made anew.
    void Regenerate();
    void BuildMesh();

    int GetGenerationCount() const { return _generationCount; }
    const std::vector<vyk_LevinClineSeg*>& GetSegments() const { return _segments; }
    vyk_LevinClineSeg* GetHeadSegment() const { return _headSegment; }
    vyk_LevinClineSeg* GetTailSegment() const { return _tailSegment; }
    const fw::Vec2& GetLocalStart() const { return _localStart; }
    const fw::Vec2& GetLocalEnd() const { return _localEnd; }
    const Cmesh* GetMesh() const { return _mesh; }
    const CindexVBO* GetVBO() const { return _vbo; }
    fw::Node* GetFollowedNode() const { return _followedNode; }

private:
    std::vector<vyk_LevinClineSeg*> Subdivide(vyk_LevinClineSeg* segment, int passes);
    std::vector<vyk_LevinClineSeg*> SplitSegment(vyk_LevinClineSeg* segment, int generation);
    void UpdateGenerationCount();
    void UpdateWorldEndpoints();
    void DeleteSegments();
    void MoveOntoEndpoints();
    bool LoadShaders();
    void onDraw(const fw::Mat4& transform);

    fw::Node* _followedNode = nullptr;        // not retained
    CGLProgramWithUnifos* _program = nullptr; // retained
    fw::Vec2 _startOffset;
    fw::Vec2 _endOffset;
    fw::Vec2 _localStart;
    fw::Vec2 _localEnd;
    std::vector<vyk_LevinClineSeg*> _segments; // owned
    int _generationCount = 0;
    vyk_LevinClineSeg* _headSegment = nullptr;
    vyk_LevinClineSeg* _tailSegment = nullptr;
    Cmesh* _mesh = nullptr;    // retained
    CindexVBO* _vbo = nullptr; // retained
    float _jitterRatio = 0.14f;
    float _maxSegmentLength = 14.0f;
    float _reJitterChance = 0.5f;
    float _opacityGain = 1.2f;
    fw::CustomCommand _drawCommand;
};
