// Clipping of drawn attachments against a clipping attachment's polygon. The polygon (any simple
// polygon, concave too) is cut into convex pieces once per draw (itself when it is convex, else
// triangles); every triangle drawn while it is in force is cut against each piece, and what lies
// inside comes out as new triangles with their texture coordinates carried along.
#pragma once

#include <cstddef>
#include <vector>

namespace fw {
namespace spine {

class Slot;
struct ClippingAttachment;

class SkeletonClipping
{
public:
    // Starts clipping with the attachment shown in `slot` (its world polygon), unless a clip is
    // already in force. It lasts up to and including the attachment's end slot.
    void begin(const Slot& slot, const ClippingAttachment& clip);
    // Ends the clip when `slot` is its end slot.
    void endAfter(const Slot& slot);
    void end();
    bool isClipping() const { return _clip != nullptr; }

    // Clips triangles (indices into positions and uvs, x, y and u, v per vertex); the result is
    // in the lists below.
    void clipTriangles(const float* positions, const float* uvs, std::size_t vertexCount,
                       const unsigned short* triangles, std::size_t indexCount);
    const std::vector<float>& getPositions() const { return _positions; }
    const std::vector<float>& getUVs() const { return _uvs; }
    const std::vector<unsigned short>& getTriangles() const { return _triangles; }

private:
    void clipAgainst(const float* piece, std::size_t pieceLength, const float* p0, const float* p1,
                     const float* p2, const float* uv0, const float* uv1, const float* uv2, float area);
    void clipOne(const float* p0, const float* p1, const float* p2, const float* uv0, const float* uv1,
                 const float* uv2);

    const ClippingAttachment* _clip = nullptr;
    int _endSlot = -1;
    std::vector<float> _world;           // the clip's polygon, counter-clockwise
    std::vector<float> _pieces;          // its convex pieces, counter-clockwise, one after another
    std::vector<std::size_t> _pieceEnds; // where each piece ends in _pieces
    std::vector<float> _polygon, _scratch;
    std::vector<float> _positions, _uvs;
    std::vector<unsigned short> _triangles;
};

} // namespace spine
} // namespace fw
