// Skeleton costs: 200 figures per frame, each advanced through its animation state, posed,
// given world transforms and drawn as batched vertices into the headless renderer, beside
// the reference: a flat loop that builds the same bones' matrices from rotation, scale and
// shear, transforms the same attachment corners and hands the same vertices to the renderer.
// A second case gives the figure a weighted cloak mesh clipped by a mask, a two-bone IK arm, a
// transform constraint on the head and a path constraint on the left arm, against the same
// reference.
#include <benchmark/benchmark.h>

#include "framework/base/autorelease_pool.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/image.h"
#include "framework/render/renderer.h"
#include "framework/render/texture_cache.h"
#include "framework/spine/skeleton_animation.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFigures = 200;
constexpr float kFrame = 1.0f / 60.0f;

// A 12-bone figure: hip, torso and head, two arms and two legs of two bones each; one region
// per bone but the root; a looping walk turning ten bones along bezier curves.
const char* const ATLAS = R"(
figure.png
size: 16,16
format: RGBA8888
filter: Linear,Linear
repeat: none
part
  rotate: false
  xy: 0, 0
  size: 16, 16
  orig: 16, 16
  offset: 0, 0
  index: -1
)";

// Both the JSON writer and the flat reference read these values, so a change here moves both sides
// of the comparison. parent is an index into BONES, with -1 for the root; angles are in degrees.
struct BoneSpec
{
    const char* name;
    int parent;
    float x, y, rotation, length;
};

// A parent must stand before its children, since the reference reads the parent's finished matrix
// in the same pass. Positions matter too: index 0 gets no region, indices below 2 get no rotation
// keys, and the cloak's weights name bones 1 and 2 by number.
const BoneSpec BONES[] = {
    {"root", -1, 0, 0, 0, 0},       {"hip", 0, 0, 40, 0, 0},      {"torso", 1, 0, 0, 90, 30},
    {"head", 2, 30, 0, 0, 12},      {"armL1", 2, 28, 4, 150, 14}, {"armL2", 4, 14, 0, 20, 12},
    {"armR1", 2, 28, -4, -150, 14}, {"armR2", 6, 14, 0, -20, 12}, {"legL1", 1, 0, 4, -100, 20},
    {"legL2", 8, 20, 0, 10, 20},    {"legR1", 1, 0, -4, -80, 20}, {"legR2", 10, 20, 0, -10, 20},
};
constexpr int kBones = sizeof(BONES) / sizeof(BONES[0]);

// The extra slots, constraints and attachments of the featured figure: a 3 x 3 cloak mesh whose
// vertices hang half from the hip and half from the torso, clipped by an octagon round the hip;
// IK on the right arm, the head following the torso, the left arm along a curved path.
std::string featureSlots()
{
    // Slot order is draw order in Spine: mask must come before cloak, because clipping starts at
    // its own slot and lasts through the slot named as its end. The leading comma continues the
    // list of ordinary slots.
    return R"(,{"name":"mask","bone":"hip","attachment":"mask"},{"name":"cloak","bone":"hip","attachment":"cloak"},
              {"name":"rail","bone":"root","attachment":"rail"})";
}

std::string featureAttachments()
{
    // Each weighted vertex is written as a bone count, then bone index, x, y and weight for each
    // bone. The x, y pair is local to that bone, so one point is given twice and the two weights
    // must sum to 1.
    std::string uvs, vertices, triangles;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const float x = -20.0f + column * 20.0f, y = -10.0f + row * 25.0f; // around the hip
            uvs += std::string(uvs.empty() ? "" : ",") + std::to_string(column * 0.5f) + "," +
                   std::to_string(1 - row * 0.5f);
            // Hip (unrotated) space, then torso (turned 90 degrees) space.
            vertices += std::string(vertices.empty() ? "" : ",") + "2,1," + std::to_string(x) + "," +
                        std::to_string(y) + ",0.5,2," + std::to_string(y) + "," + std::to_string(-x) + ",0.5";
        }
    }
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            // Corners of one grid cell, going round it, split into triangles a b c and c d a. The
            // first cell gives 0,1,4 and 4,3,0; the four cells give 24 indices.
            const int a = row * 3 + column, b = a + 1, c = a + 4, d = a + 3;
            triangles += std::string(triangles.empty() ? "" : ",") + std::to_string(a) + "," +
                         std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(c) + "," +
                         std::to_string(d) + "," + std::to_string(a);
        }
    }
    // The mask lists 16 numbers for 8 vertices, which marks it as unweighted, while the cloak has
    // 9 numbers per vertex. The rail's six points are two anchors with their handles, making one
    // curve from (0, 60) to (40, 60).
    return R"(,"mask":{"mask":{"type":"clipping","end":"cloak","vertexCount":8,
                "vertices":[-15,-25,15,-25,30,-5,30,25,15,45,-15,45,-30,25,-30,-5]}},
              "cloak":{"cloak":{"type":"mesh","path":"part","hull":8,"uvs":[)" +
           uvs + R"(],"vertices":[)" + vertices + R"(],"triangles":[)" + triangles +
           R"(]}},
              "rail":{"rail":{"type":"path","lengths":[40,80],"vertexCount":6,
                "vertices":[-10,60,0,60,10,70,30,70,40,60,50,50]}})";
}

std::string featureConstraints()
{
    // IK and transform constraints target a bone, but the path constraint targets a slot, the one
    // holding the rail. The aim bone exists only in the featured skeleton, so this block must not
    // be added without it.
    return R"(,"ik":[{"name":"reach","bones":["armR1","armR2"],"target":"aim"}],
              "transform":[{"name":"nod","bones":["head"],"target":"torso","rotateMix":0.5,
                            "translateMix":0,"scaleMix":0,"shearMix":0}],
              "path":[{"name":"wave","bones":["armL1","armL2"],"target":"rail","rotateMix":0.5,
                       "translateMix":0.5,"spacing":2}])";
}

std::string skeletonJson(bool features)
{
    std::string bones, slots, attachments, timelines;
    for (int i = 0; i < kBones; ++i) {
        const BoneSpec& b = BONES[i];
        bones += std::string(i ? "," : "") + "{\"name\":\"" + b.name + "\"" +
                 (b.parent >= 0 ? std::string(",\"parent\":\"") + BONES[b.parent].name + "\"" : "") +
                 ",\"x\":" + std::to_string(b.x) + ",\"y\":" + std::to_string(b.y) +
                 ",\"rotation\":" + std::to_string(b.rotation) + ",\"length\":" + std::to_string(b.length) +
                 "}";
        // The root carries no slot, which leaves 11 regions, or 44 vertices, per plain figure.
        if (i == 0) continue;
        const std::string name = b.name;
        slots += std::string(slots.empty() ? "" : ",") + "{\"name\":\"" + name + "\",\"bone\":\"" + name +
                 "\",\"attachment\":\"part\"}";
        // The region is centred halfway along the bone and overhangs it by 2 at each end: the
        // torso, 30 long, gets x 15 and width 34, so it spans -2 to 32. The reference computes the
        // same corners.
        attachments += std::string(attachments.empty() ? "" : ",") + "\"" + name +
                       "\":{\"part\":{\"x\":" + std::to_string(b.length / 2) +
                       ",\"width\":" + std::to_string(b.length + 4) + ",\"height\":8}}";
        if (i < 2) continue;
        // Swing grows with the index, from 12 degrees at the torso to 21 at the last leg bone. The
        // first and last keys are equal, so the one-second loop closes without a jump.
        const float swing = 10.0f + i;
        timelines += std::string(timelines.empty() ? "" : ",") + "\"" + name +
                     "\":{\"rotate\":[{\"angle\":" + std::to_string(-swing) +
                     ",\"curve\":0.25,\"c3\":0.75},{\"time\":0.5,\"angle\":" + std::to_string(swing) +
                     ",\"curve\":0.25,\"c3\":0.75},{\"time\":1,\"angle\":" + std::to_string(-swing) + "}]}";
    }
    // The hip rises by 4 twice per loop, once for each step. The leading comma is valid because
    // the loop above has already written ten timelines.
    timelines += ",\"hip\":{\"translate\":[{\"y\":0},{\"time\":0.25,\"y\":4},{\"time\":0.5,\"y\":0},"
                 "{\"time\":0.75,\"y\":4},{\"time\":1,\"y\":0}]}";
    if (features) {
        // Appended after the twelve shared bones, so their indices, which the cloak's weights rely
        // on, do not shift.
        bones += R"(,{"name":"aim","parent":"root","x":30,"y":55})";
        slots += featureSlots();
        attachments += featureAttachments();
        // Translate keys are offsets from the setup position, so the IK target moves from (30, 55)
        // to (20, 65) and back.
        timelines += R"(,"aim":{"translate":[{"x":0},{"time":0.5,"x":-10,"y":10},{"time":1,"x":0}]})";
    }
    return "{\"skeleton\":{\"spine\":\"3.8.99\"},\"bones\":[" + bones + "],\"slots\":[" + slots + "]" +
           (features ? featureConstraints() : std::string()) +
           ",\"skins\":[{\"name\":\"default\",\"attachments\":{" + attachments +
           "}}],\"animations\":{\"walk\":{"
           "\"bones\":{" +
           timelines + "}}}}";
}

// The skeleton files, written once into a fresh folder.
class FigureFiles
{
public:
    FigureFiles()
    {
        // The process id keeps two simultaneous runs from sharing, and deleting, one folder.
        folder = std::filesystem::temp_directory_path() / ("bench_skeletons_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // Each temporary stream closes at the end of its statement, so the files are complete
        // before a figure loads them.
        std::ofstream(folder / "figure.atlas") << ATLAS;
        std::ofstream(folder / "figure.json") << skeletonJson(false);
        std::ofstream(folder / "featured.json") << skeletonJson(true);
        // Opaque white RGBA pixels, 16 by 16 to match the size declared in the atlas.
        std::vector<unsigned char> pixels(16 * 16 * 4, 255);
        fw::Image::savePixelsToPNG((folder / "figure.png").string(), pixels.data(), 16, 16);
    }
    ~FigureFiles() { std::filesystem::remove_all(folder); }
    std::string json() const { return (folder / "figure.json").string(); }
    std::string featuredJson() const { return (folder / "featured.json").string(); }
    std::string atlas() const { return (folder / "figure.atlas").string(); }

    std::filesystem::path folder;
};

// Loading and cleanup stay outside the timed loop, which covers update, draw and render only. The
// figures are retained for the whole run and released afterwards.
void runFigures(benchmark::State& state, bool featured)
{
    FigureFiles files;
    fw::Renderer renderer;
    std::vector<fw::spine::SkeletonAnimation*> figures;
    for (int i = 0; i < kFigures; ++i) {
        auto* figure = fw::spine::SkeletonAnimation::createWithJsonFile(
            featured ? files.featuredJson() : files.json(), files.atlas());
        if (!figure) {
            state.SkipWithError("the figure did not load");
            return;
        }
        figure->retain();
        figure->setAnimation(0, "walk", true);
        // The last figure starts at 199 * 0.013 = 2.587 s, over two and a half loops in, so the
        // figures show many different poses in one frame.
        figure->update(i * 0.013f); // spread the figures over the walk
        figures.push_back(figure);
    }
    fw::Mat4 transform;
    for (auto _ : state) {
        for (auto* figure : figures) {
            figure->update(kFrame);
            figure->draw(&renderer, transform, 0);
        }
        // Rendering once after all figures have drawn lets batching reach across figures.
        renderer.render();
    }
    benchmark::DoNotOptimize(renderer.getDrawnVertices());
    state.counters["vertices"] = static_cast<double>(renderer.getDrawnVertices());
    for (auto* figure : figures)
        figure->release();
    // The library may call this function several times while choosing an iteration count, and no
    // run loop drains the pool here, so it is cleared by hand.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    // One item is one figure, so the reported rate is figures per second, as in the reference.
    state.SetItemsProcessed(state.iterations() * kFigures);
}

void BM_Skeletons_StateApplyDraw(benchmark::State& state)
{
    runFigures(state, false);
}
BENCHMARK(BM_Skeletons_StateApplyDraw)->Unit(benchmark::kMicrosecond);

void BM_Skeletons_MeshesClippingConstraints(benchmark::State& state)
{
    runFigures(state, true);
}
BENCHMARK(BM_Skeletons_MeshesClippingConstraints)->Unit(benchmark::kMicrosecond);

// The reference: the same bones' matrices from a rotation that follows a sine, with scale
// and shear, and the same four corners per bone transformed and handed to the renderer.
void BM_Skeletons_FlatReference(benchmark::State& state)
{
    FigureFiles files;
    fw::Renderer renderer;
    fw::Texture2D* texture =
        fw::TextureCache::getInstance()->addImage((files.folder / "figure.png").string());
    fw::GLProgramState* program = fw::GLProgramState::getOrCreateWithGLProgramName(
        fw::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // A 2 x 3 affine matrix: (a, c) is the x axis, (b, d) the y axis and (x, y) the origin.
    struct Matrix
    {
        float a, b, c, d, x, y;
    };
    std::vector<Matrix> world(kBones);
    std::vector<fw::V3F_C4B_T2F> vertices(static_cast<std::size_t>(kBones - 1) * 4);
    std::vector<unsigned short> indices;
    // The indices are the same for every figure, so they are built once: the second quad gets
    // 4,5,6,6,7,4.
    for (int i = 0; i < kBones - 1; ++i) {
        for (unsigned short k : {0, 1, 2, 2, 3, 0})
            indices.push_back(static_cast<unsigned short>(i * 4 + k));
    }
    fw::TrianglesCommand command;
    fw::Mat4 transform;
    std::vector<float> times(kFigures);
    for (int i = 0; i < kFigures; ++i)
        times[i] = i * 0.013f;
    for (auto _ : state) {
        for (int f = 0; f < kFigures; ++f) {
            times[f] += kFrame;
            // One full sine per second, the same period as the walk.
            const float phase = std::sin(times[f] * 6.2831853f);
            for (int i = 0; i < kBones; ++i) {
                const BoneSpec& bone = BONES[i];
                // The same ten bones turn by the same amplitude as in the walk: the upper left
                // arm, index 4, swings between 136 and 164 degrees.
                const float rotation = bone.rotation + (i >= 2 ? (10.0f + i) * phase : 0.0f);
                // Neutral values: the y axis stays 90 degrees from the x axis and both keep unit
                // length.
                const float scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
                const float rx = (rotation + shearX) * 0.0174532925f;
                const float ry = (rotation + 90 + shearY) * 0.0174532925f;
                const float la = std::cos(rx) * scaleX, lc = std::sin(rx) * scaleX;
                const float lb = std::cos(ry) * scaleY, ld = std::sin(ry) * scaleY;
                if (bone.parent < 0) {
                    world[i] = {la, lb, lc, ld, bone.x, bone.y};
                    continue;
                }
                const Matrix& p = world[bone.parent];
                // Parent times local. With phase 0 the torso stands at (0, 40) pointing up, so the
                // head's offset of 30 along its x axis lands at (0, 70).
                world[i] = {p.a * la + p.b * lc,
                            p.a * lb + p.b * ld,
                            p.c * la + p.d * lc,
                            p.c * lb + p.d * ld,
                            p.a * bone.x + p.b * bone.y + p.x,
                            p.c * bone.x + p.d * bone.y + p.y};
            }
            for (int i = 1; i < kBones; ++i) {
                const Matrix& m = world[i];
                const float w = BONES[i].length + 4, x0 = BONES[i].length / 2 - w / 2, x1 = x0 + w;
                const float corners[8] = {x0, -4, x0, 4, x1, 4, x1, -4};
                for (int k = 0; k < 4; ++k) {
                    // The root has no quad, so bone i fills the four vertices from (i - 1) * 4:
                    // the hip takes 0 to 3, the last leg bone 40 to 43.
                    fw::V3F_C4B_T2F& v = vertices[(i - 1) * 4 + k];
                    const float cx = corners[k * 2], cy = corners[k * 2 + 1];
                    v.vertices = fw::Vec3(m.a * cx + m.b * cy + m.x, m.c * cx + m.d * cy + m.y, 0);
                    v.colors = fw::Color4B(255, 255, 255, 255);
                    // Corners run bottom left, top left, top right, bottom right, and v is 0 at
                    // the top, so each quad shows the whole texture upright.
                    v.texCoords = fw::Tex2F{k >= 2 ? 1.0f : 0.0f, k == 1 || k == 2 ? 0.0f : 1.0f};
                }
            }
            fw::Triangles triangles;
            triangles.verts = vertices.data();
            triangles.vertCount = static_cast<int>(vertices.size());
            triangles.indices = indices.data();
            triangles.indexCount = static_cast<int>(indices.size());
            command.init(0, texture, program, fw::BlendFunc::ALPHA_PREMULTIPLIED, triangles, transform);
            renderer.addCommand(&command);
        }
        renderer.render();
    }
    benchmark::DoNotOptimize(renderer.getDrawnVertices());
    state.counters["vertices"] = static_cast<double>(renderer.getDrawnVertices());
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_Skeletons_FlatReference)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
