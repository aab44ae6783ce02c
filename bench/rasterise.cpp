// The software 3D device at 640 x 480: a full-screen textured quad (opaque and point-sampled;
// bilinear and alpha-blended; perspective) against memcpy of the same bytes, and 2,000 small
// rotated, blended quads a frame, in microseconds per quad.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/ratio.h"
#include "platform/r3d.h"

namespace {

using platform::PixelLayout;
using platform::r3d::TLVertex;

// Times the device's DrawIndexedTriList on two workloads, each beside a memcpy of a matching
// number of bytes. A Scene holds the target, the texture and a device bound to both; a benchmark
// builds one, sets the filter and blend state, makes its vertices with Quad and hands the draw and
// the copy to bench::MeasureAgainst. All of that set-up comes before the timed loop, so the
// figures hold the drawing alone. The vertex order is shared by Quad, kIndices and the corner
// table in RotatedQuads, and must change in all three together.
constexpr int32_t kWidth = 640, kHeight = 480;
// Quad gives bottom left, top left, bottom right, top right, so the triangles 0-1-2 and 1-3-2
// share the diagonal 1-2 and both run clockwise on screen.
constexpr uint16_t kIndices[6] = {0, 1, 2, 1, 3, 2};

// The device is given the addresses of target and texture, so a Scene has to stay where it was
// built.
struct Scene {
    platform::Surface target, texture;
    platform::r3d::Device device;
    Scene(PixelLayout targetLayout, PixelLayout textureLayout, int32_t textureSide) {
        target.Create(kWidth, kHeight, targetLayout);
        texture.Create(textureSide, textureSide, textureLayout);
        // The pattern runs over raw bytes up to the pitch, so in the 8888 layout the alpha byte
        // varies from texel to texel like the colours.
        for (int32_t y = 0; y < textureSide; ++y)
            for (int32_t x = 0; x < texture.Pitch(); ++x) texture.Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 13);
        device.SetTarget(&target);
        device.SetViewport(target.Bounds());
        device.SetTexture(&texture);
        device.BeginScene();
    }
};

std::array<TLVertex, 4> Quad(float x0, float y0, float x1, float y1, float u1, float v1, uint32_t diffuse) {
    return {TLVertex{x0, y1, 0, 1, diffuse, 0, 0, v1}, TLVertex{x0, y0, 0, 1, diffuse, 0, 0, 0},
            TLVertex{x1, y1, 0, 1, diffuse, 0, u1, v1}, TLVertex{x1, y0, 0, 1, diffuse, 0, u1, 0}};
}

enum class Kind { OpaquePoint, LinearAlpha, Perspective };

void FullScreenQuad(benchmark::State& state, PixelLayout targetLayout, PixelLayout textureLayout, Kind kind) {
    Scene scene(targetLayout, textureLayout, 1024);
    auto& s = scene.device.state;
    const bool linear = kind == Kind::LinearAlpha;
    s.minFilter = s.magFilter = linear ? platform::r3d::Filter::Linear : platform::r3d::Filter::Point;
    s.alphaBlend = linear;
    s.source = platform::r3d::BlendFactor::SrcAlpha;
    s.dest = platform::r3d::BlendFactor::InvSrcAlpha;
    // 1:1 texels to pixels.
    auto quad = Quad(0, 0, kWidth, kHeight, kWidth / 1024.0f, kHeight / 1024.0f, linear ? 0x80FFFFFFu : 0xFFFFFFFFu);
    // With half the rhw on the right edge, u is no longer linear across the screen:
    // perspective-correct, halfway over it is (0 * 1 + u1 * 0.5) / (1 + 0.5) = u1 / 3, not u1 / 2.
    if (kind == Kind::Perspective) quad[2].rhw = quad[3].rhw = 0.5f;
    const size_t bytes = static_cast<size_t>(scene.target.Pitch()) * kHeight;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    bench::MeasureAgainst(
        state, [&] { scene.device.DrawIndexedTriList(quad, kIndices); },
        [&] { std::memcpy(to.data(), from.data(), bytes); });
    benchmark::DoNotOptimize(scene.target.Row(0));
    benchmark::DoNotOptimize(to.data());
}

// The names read texture to target, while the arguments give the target's layout first.
BENCHMARK_CAPTURE(FullScreenQuad, point_8888_to_x8888, PixelLayout::Xrgb8888, PixelLayout::Argb8888, Kind::OpaquePoint);
BENCHMARK_CAPTURE(FullScreenQuad, point_1555_to_565, PixelLayout::Rgb565, PixelLayout::Argb1555, Kind::OpaquePoint);
BENCHMARK_CAPTURE(FullScreenQuad, linear_alpha_8888_to_x8888, PixelLayout::Xrgb8888, PixelLayout::Argb8888, Kind::LinearAlpha);
BENCHMARK_CAPTURE(FullScreenQuad, linear_alpha_1555_to_565, PixelLayout::Rgb565, PixelLayout::Argb1555, Kind::LinearAlpha);
BENCHMARK_CAPTURE(FullScreenQuad, perspective_8888_to_x8888, PixelLayout::Xrgb8888, PixelLayout::Argb8888, Kind::Perspective);

// 2,000 rotated 16 x 16 quads, blended and bilinear, as sprite particles draw; against memcpy of
// the pixels they cover.
void RotatedQuads(benchmark::State& state, PixelLayout targetLayout) {
    Scene scene(targetLayout, PixelLayout::Argb8888, 16);
    auto& s = scene.device.state;
    s.minFilter = s.magFilter = platform::r3d::Filter::Linear;
    s.alphaBlend = true;
    s.source = platform::r3d::BlendFactor::SrcAlpha;
    s.dest = platform::r3d::BlendFactor::InvSrcAlpha;
    constexpr int32_t kQuads = 2000;
    std::vector<std::array<TLVertex, 4>> quads;
    for (int32_t i = 0; i < kQuads; ++i) {
        // Centres stay within 16..623 and 16..463, and a corner lies at most 8 * sqrt(2), about
        // 11.3, from its centre, so no quad crosses the target's edge. Quad 20 is centred on (148,
        // 180) and turned by 2 radians.
        const double cx = (i * 37) % (kWidth - 32) + 16, cy = (i * 53) % (kHeight - 32) + 16, a = i * 0.1;
        const double c = std::cos(a), sn = std::sin(a);
        auto q = Quad(0, 0, 0, 0, 1, 1, 0x80FFFFFFu);
        // Corners in Quad's order, since q already carries the texture coordinates that belong to
        // each index.
        const double dx[4] = {-8, -8, 8, 8}, dy[4] = {8, -8, 8, -8};
        for (size_t k = 0; k < 4; ++k) {
            q[k].x = static_cast<float>(c * dx[k] - sn * dy[k] + cx);
            q[k].y = static_cast<float>(sn * dx[k] + c * dy[k] + cy);
        }
        quads.push_back(q);
    }
    // Turning a quad keeps its area, so each counts as 256 pixels: 2,048,000 bytes in all at 4
    // bytes a pixel.
    const size_t bytes = static_cast<size_t>(kQuads) * 16 * 16 * static_cast<size_t>(scene.target.BytesPerPixel());
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    bench::MeasureAgainst(
        state,
        [&] {
            for (const auto& q : quads) scene.device.DrawIndexedTriList(q, kIndices);
        },
        [&] { std::memcpy(to.data(), from.data(), bytes); }, kQuads);
    benchmark::DoNotOptimize(scene.target.Row(0));
}

BENCHMARK_CAPTURE(RotatedQuads, x8888, PixelLayout::Xrgb8888)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RotatedQuads, rgb565, PixelLayout::Rgb565)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
