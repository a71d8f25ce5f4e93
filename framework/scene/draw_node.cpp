// DrawNode: shapes turned into premultiplied-colour triangles, drawn as triangle commands
// (split in chunks that fit 16-bit indices).
#include "framework/scene/draw_node.h"

#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/renderer.h"

#include <cmath>
#include <new>

namespace fw {

namespace {

// Vertices per command: a multiple of 3 that 16-bit indices can address.
constexpr std::size_t CHUNK_VERTICES = 65535 - 65535 % 3;

// Alpha is clamped before it scales the colour, and adding 0.5 rounds to the nearest byte. For
// example, (1, 0.5, 0, 0.5) becomes (128, 64, 0, 128).
Color4B premultiplied(const Color4F& c)
{
    const float a = clampf(c.a, 0.0f, 1.0f);
    auto byte = [](float v) { return static_cast<uint8_t>(clampf(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return Color4B(byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a));
}

} // namespace

DrawNode* DrawNode::create()
{
    auto* node = new (std::nothrow) DrawNode();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

DrawNode::DrawNode() = default;

DrawNode::~DrawNode()
{
    safeRelease(_programState);
}

bool DrawNode::init()
{
    if (!Node::init()) return false;
    // A repeated init() keeps the state it has, so it is retained once and matches the single
    // release in the destructor.
    if (!_programState) {
        _programState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR);
        safeRetain(_programState);
    }
    return _programState != nullptr;
}

// Each corner gets a vertex of its own, even where triangles share it. _vertices therefore always
// grows by three, which draw() relies on when it numbers and splits them.
void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color)
{
    for (const Vec2* p : {&a, &b, &c}) {
        V3F_C4B_T2F vertex;
        vertex.vertices = Vec3(p->x, p->y, 0.0f);
        vertex.colors = color;
        _vertices.push_back(vertex);
    }
}

// The corners must go round the outline in order. The quad is cut along a to c, so that diagonal
// has to lie inside the shape.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color)
{
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

void DrawNode::addBand(const Vec2& a, const Vec2& b, float width, const Color4B& color)
{
    Vec2 direction = b - a;
    // Two equal points give no direction to normalise, so nothing is added.
    if (direction.isZero() || width <= 0.0f) return;
    direction.normalize();
    // Half the width goes to each side of the line. From (0, 0) to (10, 0) with width 2, the
    // corners lie at y = 1 and y = -1. The ends are flat and stop exactly at a and b.
    const Vec2 side = direction.getPerp() * (width * 0.5f);
    addQuad(a + side, a - side, b - side, b + side, color);
}

void DrawNode::addDisc(const Vec2& center, float radius, float angle, unsigned int segments,
                       const Color4B& color)
{
    // Fewer than three segments enclose no area.
    if (segments < 3 || radius <= 0.0f) return;
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    Vec2 previous = center + Vec2::forAngle(angle) * radius;
    // Runs up to and including segments, so the last triangle comes back to the starting point.
    // With 8 segments each step is 45 degrees and i = 8 completes the turn. Each angle is worked
    // out from i, so rounding errors do not add up.
    for (unsigned int i = 1; i <= segments; ++i) {
        const Vec2 next = center + Vec2::forAngle(angle + step * static_cast<float>(i)) * radius;
        addTriangle(center, previous, next, color);
        previous = next;
    }
}

void DrawNode::drawPoint(const Vec2& position, float pointSize, const Color4F& color)
{
    const float h = pointSize * 0.5f;
    addQuad(position + Vec2(-h, -h), position + Vec2(h, -h), position + Vec2(h, h), position + Vec2(-h, h),
            premultiplied(color));
}

void DrawNode::drawPoints(const Vec2* positions, unsigned int count, float pointSize, const Color4F& color)
{
    if (!positions) return;
    for (unsigned int i = 0; i < count; ++i)
        drawPoint(positions[i], pointSize, color);
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    // The band is built now with the current _lineWidth; a later change of width does not affect
    // lines already added.
    addBand(origin, destination, _lineWidth, premultiplied(color));
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    drawRect(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y), color);
}

void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color)
{
    const Vec2 corners[4] = {p1, p2, p3, p4};
    drawPoly(corners, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    addQuad(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y),
            premultiplied(color));
}

void DrawNode::drawPoly(const Vec2* points, unsigned int count, bool closePolygon, const Color4F& color)
{
    if (!points || count < 2) return;
    const Color4B c = premultiplied(color);
    for (unsigned int i = 0; i + 1 < count; ++i)
        addBand(points[i], points[i + 1], _lineWidth, c);
    // With two points the closing edge would cover the first one again and make a translucent line
    // look denser.
    if (closePolygon && count > 2) addBand(points[count - 1], points[0], _lineWidth, c);
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color)
{
    // A border width of 0 skips the border, so the empty border colour is not used.
    drawPolygon(points, static_cast<int>(count), color, 0.0f, Color4F());
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    if (!points || count < 3) return;
    const Color4B fill = premultiplied(fillColor);
    if (fill.a > 0) {
        // A fan around points[0]: five points give triangles 0-1-2, 0-2-3 and 0-3-4. It fills
        // convex outlines correctly; a concave one may be filled outside its edges.
        for (int i = 1; i + 1 < count; ++i)
            addTriangle(points[0], points[i], points[i + 1], fill);
    }
    if (borderWidth > 0.0f) {
        const Color4B border = premultiplied(borderColor);
        for (int i = 0; i < count; ++i) {
            const Vec2& a = points[i];
            // The remainder wraps the last point to the first, which closes the border.
            const Vec2& b = points[(i + 1) % count];
            // borderWidth counts on each side of the edge, so a value of 2 gives a band 4 wide,
            // half of it over the fill. The disc at each point fills the gap between two flat band
            // ends.
            addBand(a, b, borderWidth * 2.0f, border);
            addDisc(a, borderWidth, 0.0f, 8, border);
        }
    }
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color)
{
    addTriangle(p1, p2, p3, premultiplied(color));
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, const Color4F& color)
{
    if (segments < 3 || radius <= 0.0f) return;
    std::vector<Vec2> points;
    points.reserve(segments);
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        points.push_back(center + Vec2::forAngle(angle + step * static_cast<float>(i)) * radius);
    }
    // The points hold no repeat of the first one, so drawPoly() has to close the ring.
    drawPoly(points.data(), segments, true, color);
    if (drawLineToCenter) drawLine(center, points[0], color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color)
{
    addDisc(center, radius, angle, segments, premultiplied(color));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    const Color4B c = premultiplied(color);
    // If from equals to, no band is added and the two discs leave a round dot.
    addBand(from, to, radius * 2.0f, c);
    addDisc(from, radius, 0.0f, 12, c);
    addDisc(to, radius, 0.0f, 12, c);
}

void DrawNode::clear()
{
    // _indices can stay, since its entries do not depend on the shapes.
    _vertices.clear();
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (_vertices.empty() || !_programState) return;
    // Entry i is simply i, so one list serves every chunk and only ever needs to grow, up to
    // CHUNK_VERTICES. That limit is 65535, which makes 65534 the highest index.
    if (_indices.size() < std::min(_vertices.size(), CHUNK_VERTICES)) {
        const std::size_t want = std::min(_vertices.size(), CHUNK_VERTICES);
        const std::size_t have = _indices.size();
        _indices.resize(want);
        for (std::size_t i = have; i < want; ++i)
            _indices[i] = static_cast<unsigned short>(i);
    }
    // Rounds up: 100000 vertices need 2 chunks, of 65535 and 34465. As the limit is a multiple of
    // 3, no triangle is split between them.
    const std::size_t chunks = (_vertices.size() + CHUNK_VERTICES - 1) / CHUNK_VERTICES;
    while (_commands.size() < chunks)
        _commands.push_back(std::make_unique<TrianglesCommand>());
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const std::size_t first = chunk * CHUNK_VERTICES;
        const std::size_t count = std::min(CHUNK_VERTICES, _vertices.size() - first);
        Triangles triangles;
        triangles.verts = _vertices.data() + first;
        triangles.vertCount = static_cast<int>(count);
        triangles.indices = _indices.data();
        triangles.indexCount = static_cast<int>(count);
        _commands[chunk]->init(_globalZOrder, nullptr, _programState, _blendFunc, triangles, transform);
        renderer->addCommand(_commands[chunk].get());
    }
}

} // namespace fw
