// Clipping: a convex clip polygon is used as it is; any other is cut into triangles by ear
// clipping. Each drawn triangle is clipped against every convex piece in turn (one pass over the
// piece's edges keeps what lies inside), and what is left is fanned back into triangles.
#include "framework/spine/skeleton_clipping.h"

#include "framework/spine/skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fw {
namespace spine {

namespace {

// Twice the signed area of the triangle a, b, c: positive when counter-clockwise.
float cross(const float* a, const float* b, const float* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

bool insideTriangle(const float* p, const float* a, const float* b, const float* c)
{
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Cuts a counter-clockwise polygon (x, y pairs) into triangles appended to `out`. Ears are
// corners that turn left and hold no other corner; when a broken polygon has none, a corner is
// cut anyway, so the loop always ends.
void triangulate(const std::vector<float>& polygon, std::vector<float>& out)
{
    std::vector<int> left;
    for (int i = 0; i < static_cast<int>(polygon.size() / 2); ++i)
        left.push_back(i);
    auto at = [&](int corner) { return &polygon[static_cast<std::size_t>(left[corner]) * 2]; };
    while (left.size() >= 3) {
        const int n = static_cast<int>(left.size());
        int ear = -1;
        for (int i = 0; i < n && ear < 0; ++i) {
            const float* a = at((i + n - 1) % n);
            const float* b = at(i);
            const float* c = at((i + 1) % n);
            if (cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (int j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                empty = !insideTriangle(at(j), a, b, c);
            }
            if (empty) ear = i;
        }
        if (ear < 0) ear = 0;
        const float* a = at((ear + n - 1) % n);
        const float* b = at(ear);
        const float* c = at((ear + 1) % n);
        if (cross(a, b, c) > 0) out.insert(out.end(), {a[0], a[1], b[0], b[1], c[0], c[1]});
        left.erase(left.begin() + ear);
    }
}

bool isConvex(const std::vector<float>& polygon)
{
    const std::size_t n = polygon.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        if (cross(&polygon[i * 2], &polygon[((i + 1) % n) * 2], &polygon[((i + 2) % n) * 2]) < 0)
            return false;
    }
    return true;
}

} // namespace

void SkeletonClipping::begin(const Slot& slot, const ClippingAttachment& clip)
{
    if (_clip) return;
    const int count = clip.worldVerticesLength / 2;
    if (count < 3) return;
    _world.resize(static_cast<std::size_t>(count) * 2);
    Skeleton::computeWorldVertices(slot, clip, 0, clip.worldVerticesLength, _world.data());
    float area = 0;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        area += _world[i * 2] * _world[j * 2 + 1] - _world[j * 2] * _world[i * 2 + 1];
    }
    if (area < 0) {
        for (int i = 0, j = count - 1; i < j; ++i, --j) {
            std::swap(_world[i * 2], _world[j * 2]);
            std::swap(_world[i * 2 + 1], _world[j * 2 + 1]);
        }
    }
    _pieces.clear();
    _pieceEnds.clear();
    if (isConvex(_world)) {
        _pieces = _world;
        _pieceEnds.push_back(_pieces.size());
    } else {
        triangulate(_world, _pieces);
        for (std::size_t end = 6; end <= _pieces.size(); end += 6)
            _pieceEnds.push_back(end);
    }
    _clip = &clip;
    _endSlot = clip.endSlot;
}

void SkeletonClipping::endAfter(const Slot& slot)
{
    if (_clip && _endSlot == slot.getData().index) end();
}

void SkeletonClipping::end()
{
    _clip = nullptr;
    _endSlot = -1;
}

void SkeletonClipping::clipTriangles(const float* positions, const float* uvs, std::size_t vertexCount,
                                     const unsigned short* triangles, std::size_t indexCount)
{
    _positions.clear();
    _uvs.clear();
    _triangles.clear();
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        const std::size_t k0 = triangles[i], k1 = triangles[i + 1], k2 = triangles[i + 2];
        if (k0 >= vertexCount || k1 >= vertexCount || k2 >= vertexCount) continue;
        clipOne(positions + k0 * 2, positions + k1 * 2, positions + k2 * 2, uvs + k0 * 2, uvs + k1 * 2,
                uvs + k2 * 2);
    }
}

void SkeletonClipping::clipOne(const float* p0, const float* p1, const float* p2, const float* uv0,
                               const float* uv1, const float* uv2)
{
    const float area = cross(p0, p1, p2);
    if (!(std::fabs(area) > 1e-12f)) return;
    std::size_t start = 0;
    for (std::size_t end : _pieceEnds) {
        clipAgainst(&_pieces[start], end - start, p0, p1, p2, uv0, uv1, uv2, area);
        start = end;
    }
}

void SkeletonClipping::clipAgainst(const float* piece, std::size_t pieceLength, const float* p0,
                                   const float* p1, const float* p2, const float* uv0, const float* uv1,
                                   const float* uv2, float area)
{
    const std::size_t corners = pieceLength / 2;
    float minX = piece[0], maxX = piece[0], minY = piece[1], maxY = piece[1];
    for (std::size_t i = 1; i < corners; ++i) {
        minX = std::min(minX, piece[i * 2]);
        maxX = std::max(maxX, piece[i * 2]);
        minY = std::min(minY, piece[i * 2 + 1]);
        maxY = std::max(maxY, piece[i * 2 + 1]);
    }
    if (std::max({p0[0], p1[0], p2[0]}) < minX || std::min({p0[0], p1[0], p2[0]}) > maxX ||
        std::max({p0[1], p1[1], p2[1]}) < minY || std::min({p0[1], p1[1], p2[1]}) > maxY)
        return;
    // A triangle cut by k edges keeps at most 3 + k corners.
    const std::size_t most = (3 + corners) * 2;
    if (_polygon.size() < most) {
        _polygon.resize(most);
        _scratch.resize(most);
    }
    float* polygon = _polygon.data();
    float* scratch = _scratch.data();
    const float start[6] = {p0[0], p0[1], p1[0], p1[1], p2[0], p2[1]};
    std::copy(start, start + 6, polygon);
    std::size_t n = 3;
    // Keep the part of the polygon left of each edge of the piece.
    for (std::size_t edge = 0; edge < corners && n >= 3; ++edge) {
        const float* a = piece + edge * 2;
        const float* b = piece + ((edge + 1) % corners) * 2;
        std::size_t kept = 0;
        bool allInside = true;
        for (std::size_t i = 0; i < n; ++i) {
            const float* s = polygon + i * 2;
            const float* e = polygon + ((i + 1) % n) * 2;
            const float ds = cross(a, b, s), de = cross(a, b, e);
            allInside = allInside && ds >= 0;
            // Near-collinear corners can cross an edge more often than a convex polygon would:
            // the buffer bounds what is kept.
            if (ds >= 0 && kept * 2 + 2 <= most) {
                scratch[kept * 2] = s[0];
                scratch[kept * 2 + 1] = s[1];
                ++kept;
            }
            if ((ds >= 0) != (de >= 0) && kept * 2 + 2 <= most) {
                const float t = ds / (ds - de);
                scratch[kept * 2] = s[0] + (e[0] - s[0]) * t;
                scratch[kept * 2 + 1] = s[1] + (e[1] - s[1]) * t;
                ++kept;
            }
        }
        if (allInside) continue;
        std::swap(polygon, scratch);
        n = kept;
    }
    if (n < 3 || _positions.size() / 2 + n > std::numeric_limits<unsigned short>::max()) return;
    // Texture coordinates by the corners' weights in the original triangle.
    const auto first = static_cast<unsigned short>(_positions.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const float* p = polygon + i * 2;
        const float w0 = cross(p1, p2, p) / area, w1 = cross(p2, p0, p) / area;
        const float w2 = 1 - w0 - w1;
        _positions.insert(_positions.end(), {p[0], p[1]});
        _uvs.insert(_uvs.end(),
                    {uv0[0] * w0 + uv1[0] * w1 + uv2[0] * w2, uv0[1] * w0 + uv1[1] * w1 + uv2[1] * w2});
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        _triangles.insert(_triangles.end(), {first, static_cast<unsigned short>(first + i),
                                             static_cast<unsigned short>(first + i + 1)});
    }
}

} // namespace spine
} // namespace fw
