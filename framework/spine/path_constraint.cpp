// Path constraint. The path's points are triples (in-handle, point, out-handle); each curve runs
// from a point through its out-handle and the next point's in-handle to that point. Positions
// along it are measured either by the editor's curve lengths or, for constant speed, by lengths
// this code measures on the posed path (ten chords per curve), so that equal distances along the
// path stay equal however the curve bends.
#include "framework/spine/path_constraint.h"

#include "framework/spine/spine_math.h"

#include <cmath>

namespace fw {
namespace spine {

namespace {

constexpr float kEpsilon = 0.00001f;

// p divided by a length that may be zero.
float share(float p, float length)
{
    return length > kEpsilon ? p / length : 0.0f;
}

// A distance along a closed path of the given length, brought into [0, length).
float wrapAround(float p, float pathLength)
{
    if (!(pathLength > kEpsilon)) return 0.0f;
    p = std::fmod(p, pathLength);
    return p < 0 ? p + pathLength : p;
}

// First index in [0, last] whose cumulative length reaches p (last when none does).
int indexReaching(const float* lengths, int last, float p)
{
    int index = 0;
    while (index < last && p > lengths[index])
        ++index;
    return index;
}

// Fraction of the way through entry `index` of cumulative lengths at which p lies.
float fractionWithin(const float* lengths, int index, float p)
{
    if (index == 0) return share(p, lengths[0]);
    return share(p - lengths[index - 1], lengths[index] - lengths[index - 1]);
}

// Before the start of an open path: on the line through the first point and its out-handle.
void addBeforePosition(float p, const float* line, float* out)
{
    const float r = std::atan2(line[3] - line[1], line[2] - line[0]);
    out[0] = line[0] + p * std::cos(r);
    out[1] = line[1] + p * std::sin(r);
    out[2] = r;
}

// Past the end of an open path: on the line from the last in-handle through the last point.
void addAfterPosition(float p, const float* line, float* out)
{
    const float r = std::atan2(line[3] - line[1], line[2] - line[0]);
    out[0] = line[2] + p * std::cos(r);
    out[1] = line[3] + p * std::sin(r);
    out[2] = r;
}

// The point at parameter t of the curve c (x1, y1, cx1, cy1, cx2, cy2, x2, y2) and, when
// asked, the direction there.
void addCurvePosition(float t, const float* c, float* out, bool tangent)
{
    if (!(t >= kEpsilon)) {
        out[0] = c[0];
        out[1] = c[1];
        out[2] = std::atan2(c[3] - c[1], c[2] - c[0]);
        return;
    }
    const float u = 1 - t;
    const float b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    const float x = c[0] * b0 + c[2] * b1 + c[4] * b2 + c[6] * b3;
    const float y = c[1] * b0 + c[3] * b1 + c[5] * b2 + c[7] * b3;
    out[0] = x;
    out[1] = y;
    if (!tangent) return;
    if (t < 0.001f) {
        out[2] = std::atan2(c[3] - c[1], c[2] - c[0]);
        return;
    }
    // The direction from the point of the quadratic through the first three control points.
    const float q0 = u * u, q1 = 2 * u * t, q2 = t * t;
    out[2] = std::atan2(y - (c[1] * q0 + c[3] * q1 + c[5] * q2), x - (c[0] * q0 + c[2] * q1 + c[4] * q2));
}

// Lengths of `steps` equal parameter steps along a curve, added up (cumulative) into `out`.
void measureCurve(const float* c, int steps, float* out)
{
    float length = 0;
    float previousX = c[0], previousY = c[1];
    for (int i = 1; i <= steps; ++i) {
        float point[3];
        addCurvePosition(static_cast<float>(i) / steps, c, point, false);
        length += std::hypot(point[0] - previousX, point[1] - previousY);
        previousX = point[0];
        previousY = point[1];
        out[i - 1] = length;
    }
}

class PathPositions
{
public:
    PathPositions(PathConstraint& constraint, const PathAttachment& path)
        : _c(constraint), _path(path), _slot(*constraint.target)
    {
    }

    // Fills the constraint's positions (x, y, direction per space) from its spaces.
    void compute(int spacesCount, bool tangents, bool percentPosition, bool percentSpacing)
    {
        _c.positions.assign(static_cast<std::size_t>(spacesCount) * 3 + 2, 0.0f);
        if (_path.constantSpeed)
            measured(spacesCount, tangents, percentPosition, percentSpacing);
        else
            byEditorLengths(spacesCount, tangents, percentPosition, percentSpacing);
    }

private:
    void vertices(int start, int count, float* out) const
    {
        Skeleton::computeWorldVertices(_slot, _path, start, count, out);
    }

    void scaleSpaces(int spacesCount, bool percentSpacing, float pathLength)
    {
        if (!percentSpacing) return;
        for (int i = 1; i < spacesCount; ++i)
            _c.spaces[i] *= pathLength;
    }

    void byEditorLengths(int spacesCount, bool tangents, bool percentPosition, bool percentSpacing)
    {
        const int verticesLength = _path.worldVerticesLength;
        const bool closed = _path.closed;
        const int lastCurve = verticesLength / 6 - (closed ? 1 : 2);
        const float* lengths = _path.lengths.data();
        const float pathLength = lengths[lastCurve];
        float position = _c.position * (percentPosition ? pathLength : 1.0f);
        scaleSpaces(spacesCount, percentSpacing, pathLength);
        float curve[8];
        int loaded = -3; // the curve in `curve`: -1 the start line, -2 the end line
        for (int i = 0; i < spacesCount; ++i) {
            float* out = &_c.positions[static_cast<std::size_t>(i) * 3];
            const float space = _c.spaces[i];
            position += space;
            float p = position;
            if (closed) {
                p = wrapAround(p, pathLength);
            } else if (p < 0) {
                if (loaded != -1) vertices(2, 4, curve);
                loaded = -1;
                addBeforePosition(p, curve, out);
                continue;
            } else if (p > pathLength) {
                if (loaded != -2) vertices(verticesLength - 6, 4, curve);
                loaded = -2;
                addAfterPosition(p - pathLength, curve, out);
                continue;
            }
            const int index = indexReaching(lengths, lastCurve, p);
            p = fractionWithin(lengths, index, p);
            if (index != loaded) {
                loaded = index;
                if (closed && index == lastCurve) {
                    vertices(verticesLength - 4, 4, curve);
                    vertices(0, 4, curve + 4);
                } else {
                    vertices(index * 6 + 2, 8, curve);
                }
            }
            addCurvePosition(p, curve, out, tangents || (i > 0 && space == 0));
        }
    }

    void measured(int spacesCount, bool tangents, bool percentPosition, bool percentSpacing)
    {
        const bool closed = _path.closed;
        int verticesLength = _path.worldVerticesLength;
        int curveCount = verticesLength / 6;
        std::vector<float>& world = _c.world;
        if (closed) {
            // Every point starts a curve; the last one runs back to the first point.
            verticesLength += 2;
            world.resize(static_cast<std::size_t>(verticesLength));
            vertices(2, verticesLength - 4, world.data());
            vertices(0, 2, world.data() + verticesLength - 4);
            world[verticesLength - 2] = world[0];
            world[verticesLength - 1] = world[1];
        } else {
            // Leave out the first in-handle and the last out-handle.
            --curveCount;
            verticesLength -= 4;
            world.resize(static_cast<std::size_t>(verticesLength));
            vertices(2, verticesLength, world.data());
        }
        std::vector<float>& curves = _c.curves;
        curves.resize(static_cast<std::size_t>(curveCount) * 11);
        // Per curve: its length up to its end, then the cumulative lengths of its ten chords.
        float pathLength = 0;
        for (int i = 0; i < curveCount; ++i) {
            float* chords = &curves[static_cast<std::size_t>(i) * 11 + 1];
            measureCurve(&world[static_cast<std::size_t>(i) * 6], 10, chords);
            pathLength += chords[9];
            curves[static_cast<std::size_t>(i) * 11] = pathLength;
        }
        float position = _c.position * (percentPosition ? pathLength : 1.0f);
        scaleSpaces(spacesCount, percentSpacing, pathLength);
        for (int i = 0; i < spacesCount; ++i) {
            float* out = &_c.positions[static_cast<std::size_t>(i) * 3];
            const float space = _c.spaces[i];
            position += space;
            float p = position;
            if (closed) {
                p = wrapAround(p, pathLength);
            } else if (p < 0) {
                addBeforePosition(p, world.data(), out);
                continue;
            } else if (p > pathLength) {
                addAfterPosition(p - pathLength, world.data() + verticesLength - 4, out);
                continue;
            }
            int index = 0;
            while (index < curveCount - 1 && p > curves[static_cast<std::size_t>(index) * 11])
                ++index;
            const float start = index == 0 ? 0.0f : curves[static_cast<std::size_t>(index - 1) * 11];
            const float* chords = &curves[static_cast<std::size_t>(index) * 11 + 1];
            // Within the curve: which chord, and how far along it.
            const float along = p - start;
            const int chord = indexReaching(chords, 9, along);
            const float t = (chord + fractionWithin(chords, chord, along)) * 0.1f;
            addCurvePosition(t, &world[static_cast<std::size_t>(index) * 6], out,
                             tangents || (i > 0 && space == 0));
        }
    }

    PathConstraint& _c;
    const PathAttachment& _path;
    const Slot& _slot;
};

} // namespace

void applyPathConstraint(PathConstraint& constraint)
{
    const Attachment* attachment = constraint.target->getAttachment();
    if (!attachment || attachment->type != AttachmentType::Path) return;
    const auto& path = static_cast<const PathAttachment&>(*attachment);
    const float rotateMix = constraint.rotateMix, translateMix = constraint.translateMix;
    if (rotateMix == 0 && translateMix == 0) return;

    const PathConstraintData& data = *constraint.data;
    const bool tangents = data.rotateMode == RotateMode::Tangent;
    const bool scale = data.rotateMode == RotateMode::ChainScale;
    const bool lengthSpacing = data.spacingMode == SpacingMode::Length;
    const int boneCount = static_cast<int>(constraint.bones.size());
    // The chain modes need the place after the last bone too.
    const int spacesCount = tangents ? boneCount : boneCount + 1;
    std::vector<float>& spaces = constraint.spaces;
    std::vector<float>& lengths = constraint.lengths;
    spaces.assign(static_cast<std::size_t>(spacesCount), 0.0f);
    lengths.assign(static_cast<std::size_t>(boneCount), 0.0f);
    if (scale || lengthSpacing) {
        for (int i = 0; i + 1 < spacesCount; ++i) {
            const Bone& bone = *constraint.bones[i];
            const float setupLength = bone.getData().length;
            if (setupLength < kEpsilon) continue;
            const float x = setupLength * bone.a, y = setupLength * bone.c;
            const float length = std::sqrt(x * x + y * y);
            if (scale) lengths[i] = length;
            spaces[i + 1] = (lengthSpacing ? setupLength + constraint.spacing : constraint.spacing) * length /
                            setupLength;
        }
    } else {
        for (int i = 1; i < spacesCount; ++i)
            spaces[i] = constraint.spacing;
    }
    PathPositions(constraint, path)
        .compute(spacesCount, tangents, data.positionMode == PositionMode::Percent,
                 data.spacingMode == SpacingMode::Percent);

    const std::vector<float>& positions = constraint.positions;
    float boneX = positions[0], boneY = positions[1];
    float offsetRotation = data.offsetRotation;
    bool tip;
    if (offsetRotation == 0) {
        tip = data.rotateMode == RotateMode::Chain;
    } else {
        tip = false;
        const Bone& p = constraint.target->getBone();
        offsetRotation = degToRad(offsetRotation) * (p.a * p.d - p.b * p.c > 0 ? 1.0f : -1.0f);
    }
    for (int i = 0, p = 3; i < boneCount; ++i, p += 3) {
        Bone& bone = *constraint.bones[i];
        bone.worldX += (boneX - bone.worldX) * translateMix;
        bone.worldY += (boneY - bone.worldY) * translateMix;
        const float x = positions[p], y = positions[p + 1];
        const float dx = x - boneX, dy = y - boneY;
        if (scale && lengths[i] != 0) {
            const float s = (std::sqrt(dx * dx + dy * dy) / lengths[i] - 1) * rotateMix + 1;
            bone.a *= s;
            bone.c *= s;
        }
        boneX = x;
        boneY = y;
        if (rotateMix > 0) {
            const float a = bone.a, b = bone.b, c = bone.c, d = bone.d;
            float r;
            if (tangents)
                r = positions[p - 1];
            else if (spaces[i + 1] == 0)
                r = positions[p + 2];
            else
                r = std::atan2(dy, dx);
            r -= std::atan2(c, a);
            if (tip) {
                // Chain: the bone's tip, not its next bone's origin, lands on the path.
                const float cosR = std::cos(r), sinR = std::sin(r);
                const float length = bone.getData().length;
                boneX += (length * (cosR * a - sinR * c) - dx) * rotateMix;
                boneY += (length * (sinR * a + cosR * c) - dy) * rotateMix;
            } else {
                r += offsetRotation;
            }
            r = wrapRadians(r) * rotateMix;
            const float cosR = std::cos(r), sinR = std::sin(r);
            bone.a = cosR * a - sinR * c;
            bone.b = cosR * b - sinR * d;
            bone.c = sinR * a + cosR * c;
            bone.d = sinR * b + cosR * d;
        }
        bone.appliedValid = false;
    }
}

} // namespace spine
} // namespace fw
