// DrawNode: a node that keeps a list of filled triangles built from simple shapes (points,
// lines, rectangles, polygons, circles, thick segments) and draws them all at once until
// clear(). Colours are given straight and stored premultiplied, so translucent shapes blend
// correctly with the default (ONE, ONE_MINUS_SRC_ALPHA) blend function. Filled polygons are
// fanned from their first vertex, so they must be convex.
#pragma once

#include "framework/base/color.h"
#include "framework/render/render_command.h"
#include "framework/render/vertex_types.h"
#include "framework/scene/node.h"

#include <memory>
#include <vector>

namespace fw {

class GLProgramState;

class DrawNode : public Node
{
public:
    static DrawNode* create();
    ~DrawNode() override;
    bool init() override;

    // A filled square of side pointSize centred on position.
    void drawPoint(const Vec2& position, float pointSize, const Color4F& color);
    void drawPoints(const Vec2* positions, unsigned int count, float pointSize, const Color4F& color);
    // A line as wide as the line width.
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Outline of the axis-aligned rectangle with corners origin and destination.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Outline through the points, closed back to the first when closePolygon.
    void drawPoly(const Vec2* points, unsigned int count, bool closePolygon, const Color4F& color);
    void drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color);
    // Filled convex polygon with an outline of borderWidth (none when 0).
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    // Circle outline of the given segment count; angle turns the start point (radians).
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                         const Color4F& color);
    // A segment of thickness 2 * radius with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);

    // Forgets every shape.
    void clear();

    void setLineWidth(float width) { _lineWidth = width; }
    float getLineWidth() const { return _lineWidth; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // The triangles so far (three vertices each), in node space.
    const std::vector<V3F_C4B_T2F>& getVertices() const { return _vertices; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    DrawNode();

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color);
    // A band of the given width along a -> b, without end caps.
    void addBand(const Vec2& a, const Vec2& b, float width, const Color4B& color);
    void addDisc(const Vec2& center, float radius, float angle, unsigned int segments, const Color4B& color);

    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices; // 0, 1, 2, ... shared by every chunk
    std::vector<std::unique_ptr<TrianglesCommand>> _commands;
    GLProgramState* _programState = nullptr; // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    float _lineWidth = 1.0f;
};

} // namespace fw
