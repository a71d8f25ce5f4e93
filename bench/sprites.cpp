// Sprite batching cost. 10,000 sprites from one atlas texture move every frame; one frame is
// timed: positions set, the tree visited (transforms, one quad command per sprite) and the
// headless renderer's sort and batching (every quad transformed into the batch's vertex
// buffer). The reference, in the same run, is a flat loop that moves the same 10,000 quads and
// transforms them into a vertex buffer directly. The draw_calls counter must read 1.
#include <benchmark/benchmark.h>

#include "framework/render/renderer.h"
#include "framework/render/texture2d.h"
#include "framework/render/vertex_types.h"
#include "framework/runtime/director.h"
#include "framework/scene/node.h"
#include "framework/scene/sprite.h"
#include "framework/scene/sprite_frame.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kSprites = 10000;
constexpr int kAtlasSide = 256;
constexpr float kFrameSide = 32.0f;

// Where sprite i stands in frame f: a slow circle around its home, so every transform changes.
fw::Vec2 positionOf(int i, int frame)
{
    const float homeX = static_cast<float>(i % 100) * 9.0f;
    const float homeY = static_cast<float>(i / 100) * 6.0f;
    const float angle = static_cast<float>(frame) * 0.05f + static_cast<float>(i) * 0.001f;
    return fw::Vec2(homeX + 10.0f * std::cos(angle), homeY + 10.0f * std::sin(angle));
}

fw::Texture2D* makeAtlas()
{
    std::vector<unsigned char> pixels(kAtlasSide * kAtlasSide * 4, 255);
    auto* texture = new fw::Texture2D();
    texture->initWithData(pixels.data(), kAtlasSide, kAtlasSide);
    return texture;
}

void BM_Sprites_VisitAndBatch(benchmark::State& state)
{
    fw::Director::getInstance();
    fw::Texture2D* atlas = makeAtlas();
    fw::Renderer renderer;
    fw::Node* root = fw::Node::create();
    root->retain();
    for (int i = 0; i < kSprites; ++i) {
        // Eight frames of the atlas, as an animation sheet would use.
        const float u = static_cast<float>(i % 8) * kFrameSide;
        fw::SpriteFrame* frame =
            fw::SpriteFrame::createWithTexture(atlas, fw::Rect(u, 0, kFrameSide, kFrameSide));
        root->addChild(fw::Sprite::createWithSpriteFrame(frame));
    }
    int frameNumber = 0;
    for (auto _ : state) {
        ++frameNumber;
        const auto& children = root->getChildren();
        for (int i = 0; i < kSprites; ++i)
            children.at(static_cast<std::size_t>(i))->setPosition(positionOf(i, frameNumber));
        root->visit(&renderer, fw::Mat4::IDENTITY, 0);
        renderer.render();
        benchmark::DoNotOptimize(renderer.getLastBatchVertexData());
    }
    state.counters["draw_calls"] = static_cast<double>(renderer.getDrawnBatches());
    state.counters["vertices"] = static_cast<double>(renderer.getDrawnVertices());
    state.SetItemsProcessed(state.iterations() * kSprites);
    root->release();
    atlas->release();
    fw::Director::destroyInstance();
}
BENCHMARK(BM_Sprites_VisitAndBatch)->Unit(benchmark::kMicrosecond);

// The reference: the same quads, moved and transformed straight into one vertex buffer.
void BM_Reference_FlatQuadTransform(benchmark::State& state)
{
    std::vector<fw::V3F_C4B_T2F_Quad> quads(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        fw::V3F_C4B_T2F_Quad& q = quads[static_cast<std::size_t>(i)];
        const float u0 = static_cast<float>(i % 8) * kFrameSide / kAtlasSide;
        const float u1 = u0 + kFrameSide / kAtlasSide;
        q.bl.vertices = fw::Vec3(0, 0, 0);
        q.br.vertices = fw::Vec3(kFrameSide, 0, 0);
        q.tl.vertices = fw::Vec3(0, kFrameSide, 0);
        q.tr.vertices = fw::Vec3(kFrameSide, kFrameSide, 0);
        q.bl.texCoords = {u0, kFrameSide / kAtlasSide};
        q.br.texCoords = {u1, kFrameSide / kAtlasSide};
        q.tl.texCoords = {u0, 0.0f};
        q.tr.texCoords = {u1, 0.0f};
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = fw::Color4B::WHITE;
    }
    std::vector<fw::V3F_C4B_T2F> buffer(static_cast<std::size_t>(kSprites) * 4);
    std::vector<fw::Vec2> positions(kSprites);
    int frameNumber = 0;
    for (auto _ : state) {
        ++frameNumber;
        for (int i = 0; i < kSprites; ++i)
            positions[static_cast<std::size_t>(i)] = positionOf(i, frameNumber);
        fw::V3F_C4B_T2F* out = buffer.data();
        for (int i = 0; i < kSprites; ++i) {
            // The sprite's transform: a translation placing its centre (anchor 0.5) at position.
            fw::Mat4 transform;
            fw::Mat4::createTranslation(positions[static_cast<std::size_t>(i)].x - kFrameSide / 2,
                                        positions[static_cast<std::size_t>(i)].y - kFrameSide / 2, 0.0f,
                                        &transform);
            const fw::V3F_C4B_T2F* in = &quads[static_cast<std::size_t>(i)].tl;
            for (int v = 0; v < 4; ++v, ++out) {
                fw::Vec3 p;
                transform.transformPoint(in[v].vertices, &p);
                out->vertices = p;
                out->colors = in[v].colors;
                out->texCoords = in[v].texCoords;
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_Reference_FlatQuadTransform)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
