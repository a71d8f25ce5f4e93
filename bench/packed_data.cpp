// Packed value-map data on a scene-like map of about 1 MB of body: the writer with
// compression beside a bare zlib compress2 (level 9) of the same body bytes, and the
// reader of the compressed data beside a bare uncompress of the same compressed bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/core/data/packed_data.h"
#include "engine/core/data/random.h"

namespace {

// Thousands of node records of texts and numbers, like a scene file's node list with
// its adjust values.
fw::ValueMap makeScene()
{
    // The seed is set before the first draw, so the random fields below start from the same state
    // in each run.
    vykutils_RandomSeed(2024);
    const char* types[] = {"Sprite", "Armature", "Particles", "Layer", "Text"};
    fw::ValueMap nodes;
    fw::ValueMap adjust;
    // The small moduli repeat types, folders and layer names while the id keeps each record
    // distinct. Record 13 gets types[3], "Layer", the file img/level_1/tile_13.png and the tag
    // layer_1, and is visible because 13 % 7 is 6.
    for (int i = 0; i < 2400; ++i) {
        std::string id = std::to_string(i);
        fw::ValueMap node;
        node["Name"] = fw::Value("node_" + id);
        node["Type"] = fw::Value(types[i % 5]);
        node["File"] = fw::Value("img/level_" + std::to_string(i % 12) + "/tile_" + id + ".png");
        node["Position"] = fw::Value(std::to_string(vykcom_RandomInt(0, 3840)) + "," +
                                     std::to_string(vykcom_RandomInt(0, 2160)));
        node["Scale"] = fw::Value(vykutils_Random01() + 0.5f);
        node["Rotation"] = fw::Value(vykutils_RandomRange(-180.0, 180.0));
        node["Z"] = fw::Value(vykcom_RandomInt(-50, 50));
        node["Visible"] = fw::Value(i % 7 != 0);
        fw::ValueMap params;
        params["TouchProc"] =
            fw::Value("action:{#show=node_" + std::to_string(i + 1) + "}{#sound=click.mp3}");
        params["Durability"] = fw::Value(vykcom_RandomInt(0, 100));
        params["Tags"] = fw::Value(fw::ValueVector{fw::Value(i), fw::Value("layer_" + std::to_string(i % 4)),
                                                   fw::Value(vykutils_Random01Double())});
        // The inner maps are moved outward, params into node and node into nodes, so each must be
        // complete before its move. Fields set after it would not reach the scene.
        node["Params"] = fw::Value(std::move(params));
        nodes["Node_" + id] = fw::Value(std::move(node));
        adjust[id + "_ActivePlaceName"] = fw::Value("place_" + id);
        adjust[id + "_Opacity"] = fw::Value(vykcom_RandomInt(0, 255));
    }
    fw::ValueMap scene;
    scene["Nodes"] = fw::Value(std::move(nodes));
    scene["Adjust"] = fw::Value(std::move(adjust));
    scene["Name"] = fw::Value("bench scene");
    return scene;
}

struct Fixture
{
    // The initializer of this member runs before the constructor body, which packs the finished
    // map.
    fw::ValueMap scene = makeScene();
    fw::Data plain;      // packed without compression: the body bytes
    fw::Data compressed; // packed with compression
    Fixture()
    {
        // Both calls pack the same map and differ only in the third argument, so the two buffers
        // hold one body in its plain and its compressed form.
        vykutils_ValueMapToData(&scene, plain, false, false);
        vykutils_ValueMapToData(&scene, compressed, true, false);
        // The sizes go to stderr, which keeps them out of the benchmark table on stdout.
        std::fprintf(stderr, "body %zu bytes, compressed %zu bytes\n", plain.getSize() - vyk_PackedHeaderSize,
                     compressed.getSize() - vyk_PackedHeaderSize);
    }
    // The header is skipped so that zlib sees the body alone. The sizes are unsigned, so each
    // buffer has to be at least as long as the header.
    const unsigned char* body() const { return plain.getBytes() + vyk_PackedHeaderSize; }
    std::size_t bodySize() const { return plain.getSize() - vyk_PackedHeaderSize; }
    // These bytes go straight to uncompress, so a zlib stream has to begin right after the header.
    const unsigned char* packedBody() const { return compressed.getBytes() + vyk_PackedHeaderSize; }
    std::size_t packedBodySize() const { return compressed.getSize() - vyk_PackedHeaderSize; }
};

const Fixture& fixture()
{
    // Built once, on the first call. Each benchmark calls this ahead of its loop, so the packing
    // is not timed.
    static Fixture instance;
    return instance;
}

void Writer(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        // A new Data each round puts the output's allocation and release inside the measured time.
        fw::Data out;
        if (!vykutils_ValueMapToData(&f.scene, out, true, false)) state.SkipWithError("writer failed");
        benchmark::DoNotOptimize(out.getBytes());
    }
    // The rate counts body bytes before compression, as BareCompress2 does, so the two speeds
    // compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bodySize()));
}

void BareCompress2(benchmark::State& state)
{
    const Fixture& f = fixture();
    // compressBound gives the largest size compress2 can produce for this input, so one buffer
    // made outside the loop serves every round.
    std::vector<unsigned char> out(compressBound(static_cast<uLong>(f.bodySize())));
    for (auto _ : state) {
        // The length goes in as the room available and comes out as the bytes written. Without the
        // reset, the second round would offer only the compressed size as room.
        uLongf length = static_cast<uLongf>(out.size());
        if (compress2(out.data(), &length, f.body(), static_cast<uLong>(f.bodySize()), 9) != Z_OK)
            state.SkipWithError("compress2 failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bodySize()));
}

void Reader(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        fw::ValueMap map;
        if (!vykutils_DataToValueMap(f.compressed, map)) state.SkipWithError("reader failed");
        benchmark::DoNotOptimize(map.size());
        // Tearing down the filled map is kept out of the time, since the bare uncompress builds
        // nothing comparable. The map's destructor then finds it empty.
        state.PauseTiming();
        map.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bodySize()));
}

void BareUncompress(benchmark::State& state)
{
    const Fixture& f = fixture();
    // The room is exactly the plain body's size, so uncompress would fail if the compressed body
    // expanded to more than that.
    std::vector<unsigned char> out(f.bodySize());
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &length, f.packedBody(), static_cast<uLong>(f.packedBodySize())) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bodySize()));
}

} // namespace

// Benchmarks run in the order of registration, so each reference follows the figure it is compared
// with.
BENCHMARK(Writer)->Unit(benchmark::kMillisecond);
BENCHMARK(BareCompress2)->Unit(benchmark::kMillisecond);
BENCHMARK(Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BareUncompress)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
