// nk4D::Flat: screen-space quads of four pre-transformed vertices, drawn with an optional
// texture taken from a draw object. They live in a fixed table of 4096 addressed by index;
// index 0 is reserved and means no flat wherever flat indices are kept.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/r3d.h"

namespace nk4D {

inline constexpr int32_t kFlatCount = 4096;
inline constexpr int32_t kNoFlat = 0;
inline constexpr int32_t FLAT_FREE = 0;
inline constexpr int32_t FLAT_FORMAT = 0x1C4;       // position and rhw, diffuse, specular, one texture
inline constexpr int32_t FLAT_RESERVED = 0x10000;   // slot 0
inline constexpr size_t kFontPrintLimit = 255;       // bytes of text one FontPrint draws

// Vertices are kept bottom-left, top-left, bottom-right, top-right; the colour and texture
// coordinate arrays follow that order too.
struct FlatObject {
    int32_t vertexFormat = FLAT_FREE;
    std::array<platform::r3d::TLVertex, 4> vertices{};
    std::array<uint16_t, 6> indices{};
    int32_t vertexCount = 0, indexCount = 0;
    std::array<float, 16> world{};
    std::array<float, 3> scale{};
    int32_t texture = -1;     // draw object, -1 untextured
    int32_t lockCount = -1;   // -1 unlocked, else the nesting depth
    float x = 0, y = 0, w = 0, h = 0;
    std::array<float, 4> red{}, green{}, blue{}, alpha{}, u{}, v{};
};

extern FlatObject g_flatObjects[kFlatCount];
// The screen-effect flat of the tint, made by the start-up with the 3D layer in use.
inline int32_t g_screenFlat = kNoFlat;

}  // namespace nk4D

namespace nk4D::Flat {

// Corners of the per-corner setters: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
inline constexpr int32_t kCornerVertex[4] = {1, 3, 0, 2};

// A new untextured flat, or kNoFlat when the table is full or the layer is not up.
int32_t Create();
// A new flat textured with the draw object `texture`, or kNoFlat.
int32_t Load(int32_t texture);
// Resets flat `flat`; kNoFlat and indices outside the table do nothing.
void Release(int32_t flat);
// Clears slot `flat` to a free record, whatever it held (the table reset).
void ResetSlot(int32_t flat);
// The flat at `flat` when the slot holds one, else null.
FlatObject* Find(int32_t flat);

void SetCorners(int32_t flat, float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
void SetRect(int32_t flat, float left, float top, float right, float bottom);
void SetAlpha(int32_t flat, float alpha);
void SetColor(int32_t flat, float red, float green, float blue);
void SetCornerColor(int32_t flat, int32_t corner, float red, float green, float blue);
void SetUV(int32_t flat, float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3);
// rhw in vertex order: bottom-left, top-left, bottom-right, top-right.
void SetRhw(int32_t flat, float bottomLeft, float topLeft, float bottomRight, float topRight);

void DrawAt(float x, float y, int32_t flat, float left, float top, float right, float bottom);
void DrawStretched(float x, float y, int32_t flat, float left, float top, float right, float bottom, float w, float h);
// mirror: 1 left-right, 2 top-bottom, 3 both, anything else none.
void DrawRotated(float x, float y, float angle, int32_t flat, float left, float top, float right,
                 float bottom, float w, float h, int32_t mirror);
// Tiles the source rectangle over the screen, scrolled by the offsets kept in the event body.
void FxTileScroll(float xSpeed, float ySpeed, float x, float y, int32_t flat, int32_t left, int32_t top,
                  int32_t right, int32_t bottom, std::span<uint8_t> body);
// Darkens (percent < 0) or brightens (> 0) a screen rectangle with the screen-effect flat.
void TintRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t percent);
// Draws already formatted text glyph by glyph from a sheet that starts with the space, at most
// kFontPrintLimit bytes; cells per row of 0 or less draw nothing.
void FontPrint(int32_t x, int32_t y, int32_t flat, int32_t cellsPerRow, int32_t cellWidth, int32_t cellHeight,
               int32_t spacing, std::string_view text);

}  // namespace nk4D::Flat
