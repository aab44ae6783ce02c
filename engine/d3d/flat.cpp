/*
 * Keeps the table of flats, textured quads given straight in screen coordinates, and turns
 * rectangles, colours and source areas into the four vertices the device draws. Create and Load
 * hand out a slot number, which the setters and draw functions take; vertices are written under a
 * lock, and the draw functions end in DrawFlatObject. The scroll, the tint and the text are built
 * on these. Slots can be handed out only after Init has brought the layer up.
 */
#include "engine/d3d/flat.h"

#include <algorithm>
#include <cmath>

#include "base/bytes.h"
#include "base/convert.h"
#include "engine/d3d/d3d.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/system/input.h"
#include "engine/system/system.h"

namespace nk4D {

FlatObject g_flatObjects[kFlatCount];

}  // namespace nk4D

namespace nk4D::Flat {
namespace {

using platform::r3d::TLVertex;

constexpr const char* kTooMany = "オブジェクト数が多過ぎます";
// Two triangles, BL TL BR and TL TR BR, sharing the diagonal and both running clockwise on screen.
constexpr uint16_t kIndices[6] = {0, 1, 2, 1, 3, 2};
// The arrays of four in the placing code follow this order, left side first and bottom before top.
// The corners callers pass are in another order and go through kCornerVertex.
enum Vertex : size_t { BL = 0, TL = 1, BR = 2, TR = 3 };

// Body offsets of the tiled scroll: the two offsets and the mirror mode (cTexRev).
constexpr size_t kScrollOffsetX = 0x34, kScrollOffsetY = 0x38, kTexRev = 0xA8;

// (trunc(a x 255) << 24) + (trunc(r x 255) << 16) + ..., unclamped: a component outside 0..1
// spills into its neighbours as it did.
uint32_t PackDiffuse(float red, float green, float blue, float alpha) {
    // White at alpha 0.5 gives 0x7FFFFFFF, since 127.5 is cut to 127.
    auto part = [](float c, int32_t shift) { return static_cast<uint32_t>(base::FloatToInt(c * 255.0)) << shift; };
    return part(alpha, 24) + part(red, 16) + part(green, 8) + part(blue, 0);
}

// Packing loses the exact components, so they are kept beside the vertex; SetAlpha can then repack
// without touching the colours.
void RepackDiffuse(FlatObject& f, size_t vertex) {
    f.vertices[vertex].diffuse = PackDiffuse(f.red[vertex], f.green[vertex], f.blue[vertex], f.alpha[vertex]);
}

// Runs `write` on the vertices when they can be locked; the stored fields are the caller's to
// update either way.
template <typename Write>
void WithVertices(int32_t flat, Write write) {
    if (!LockVertices(flat)) return;
    write(g_flatObjects[flat]);
    UnlockVertices(flat);
}

// Unlike Find, this also gives free slots and slot 0, so a setter may store values there while no
// vertex is written.
FlatObject* Slot(int32_t flat) { return flat >= 0 && flat < kFlatCount ? &g_flatObjects[flat] : nullptr; }

int32_t ImageWidth(const FlatObject& f) {
    return f.texture >= 0 && f.texture < nkDraw::kDrawObjectCount ? nkDraw::g_bitmapWidths[f.texture] : 0;
}
int32_t ImageHeight(const FlatObject& f) {
    return f.texture >= 0 && f.texture < nkDraw::kDrawObjectCount ? nkDraw::g_bitmapHeights[f.texture] : 0;
}

// (pixel + 0.5) / (size + 0.5); with `mirrored`, (pixel - 0.5) / (size - 0.5).
float TexCoord(float pixel, int32_t size, bool mirrored = false) {
    // In an image 100 wide, pixel 0 gives 0.5 / 100.5, about 0.005, and pixel 100 gives 1;
    // mirrored, they give about -0.005 and 1. The half also keeps the divisor from being 0 when
    // the size is 0.
    const double half = mirrored ? -0.5 : 0.5;
    return base::StoreFloat((pixel + half) / (size + half));
}

// Positions from the stored x, y, w, h and the coordinates of a source rectangle.
void PlaceRect(FlatObject& f, float uLeft, float vTop, float uRight, float vBottom) {
    const float right = base::StoreFloat(double(f.x) + f.w), bottom = base::StoreFloat(double(f.y) + f.h);
    const float xs[4] = {f.x, f.x, right, right}, ys[4] = {bottom, f.y, bottom, f.y};
    const float us[4] = {uLeft, uLeft, uRight, uRight}, vs[4] = {vBottom, vTop, vBottom, vTop};
    for (size_t i = 0; i < 4; ++i) f.u[i] = us[i], f.v[i] = vs[i];
    // The slot number is found from the address, so f must be an element of g_flatObjects and not
    // a copy.
    WithVertices(int32_t(&f - g_flatObjects), [&](FlatObject& g) {
        for (size_t i = 0; i < 4; ++i) {
            g.vertices[i].x = xs[i], g.vertices[i].y = ys[i];
            g.vertices[i].tu = us[i], g.vertices[i].tv = vs[i];
        }
    });
}

void PlaceFromImage(FlatObject& f, float left, float top, float right, float bottom) {
    const int32_t w = ImageWidth(f), h = ImageHeight(f);
    PlaceRect(f, TexCoord(left, w), TexCoord(top, h), TexCoord(right, w), TexCoord(bottom, h));
}

// The lowest free slot is taken, so the number of a released flat soon names another one.
int32_t FindFree() {
    for (int32_t flat = 0; flat < kFlatCount; ++flat)
        if (g_flatObjects[flat].vertexFormat == FLAT_FREE) return flat;
    return kNoFlat;
}

// Takes a free slot and makes it a white, untextured flat; kNoFlat when none is free. The layer
// must be up: otherwise slot 0 is not reserved and would be handed out as "no flat".
int32_t MakeFlat(const char* context) {
    if (!g_d3dReady) return kNoFlat;
    const int32_t flat = FindFree();
    if (flat == kNoFlat) return nkSystem::ReportError(context, kTooMany, 0);
    ResetSlot(flat);
    FlatObject& f = g_flatObjects[flat];
    f.vertexFormat = FLAT_FORMAT;
    f.vertexCount = 4;
    f.indexCount = 6;
    CreateVertexBuffer(flat);
    for (TLVertex& vertex : f.vertices) vertex = {0, 0, 0, 0.99f, 0xFFFFFFFFu, 0xFF000000u, 0, 0};
    std::copy(std::begin(kIndices), std::end(kIndices), f.indices.begin());
    // These must agree with the white packed into the vertices, because the next SetAlpha or
    // SetCornerColor packs anew from them.
    f.red.fill(1), f.green.fill(1), f.blue.fill(1), f.alpha.fill(1);
    return flat;
}

}  // namespace

void ResetSlot(int32_t flat) {
    FlatObject* f = Slot(flat);
    if (!f) return;
    // The colours and texture coordinates are left as they were: Create and Load set them.
    const auto red = f->red, green = f->green, blue = f->blue, alpha = f->alpha, u = f->u, v = f->v;
    *f = FlatObject{};
    f->red = red, f->green = green, f->blue = blue, f->alpha = alpha, f->u = u, f->v = v;
    f->scale.fill(1);
    ResetMatrix(flat);
}

FlatObject* Find(int32_t flat) {
    FlatObject* f = Slot(flat);
    return f && f->vertexFormat == FLAT_FORMAT ? f : nullptr;
}

int32_t Create() {
    const int32_t flat = MakeFlat("nk4D::Flat::Create");
    // The corners run top left, top right, bottom left, bottom right, here over the whole texture.
    if (flat != kNoFlat) SetUV(flat, 0, 0, 1, 0, 0, 1, 1, 1);
    return flat;
}

int32_t Load(int32_t texture) {
    const int32_t flat = MakeFlat("nk4D::Flat::Load");
    if (flat == kNoFlat) return kNoFlat;
    FlatObject& f = g_flatObjects[flat];
    f.texture = texture;
    // Without a surface the flat is still made, with its size as the reset left it. The number is
    // kept, and each draw looks the surface up again.
    if (const platform::Surface* surface = nkDraw::ObjectSurface(texture)) {
        f.w = float(surface->Width());
        f.h = float(surface->Height());
    }
    // The coordinates stay 1% inside the texture: if it is 200 pixels wide, it is shown from 2 to
    // 198.
    SetUV(flat, 0.01f, 0.01f, 0.99f, 0.01f, 0.01f, 0.99f, 0.99f, 0.99f);
    return flat;
}

// Slot 0 is reserved for as long as the layer is up; it is never released here.
void Release(int32_t flat) {
    if (flat <= kNoFlat || flat >= kFlatCount) return;
    ResetSlot(flat);
}

// Only the vertices move; x, y, w and h keep their values, and the next SetRect or DrawAt
// overwrites these corners.
void SetCorners(int32_t flat, float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    const float xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3};
    WithVertices(flat, [&](FlatObject& f) {
        for (size_t corner = 0; corner < 4; ++corner) {
            f.vertices[size_t(kCornerVertex[corner])].x = xs[corner];
            f.vertices[size_t(kCornerVertex[corner])].y = ys[corner];
        }
    });
}

void SetRect(int32_t flat, float left, float top, float right, float bottom) {
    FlatObject* f = Slot(flat);
    if (!f) return;
    f->w = base::StoreFloat(double(right) - left);
    f->h = base::StoreFloat(double(bottom) - top);
    // The rectangle picks the source area and the size, while the position stays at the stored x
    // and y. Image sizes come from the surface itself here, where the draw functions use the
    // recorded bitmap sizes.
    const platform::Surface* surface = nkDraw::ObjectSurface(f->texture);
    const int32_t w = surface ? surface->Width() : 0, h = surface ? surface->Height() : 0;
    PlaceRect(*f, TexCoord(left, w), TexCoord(top, h), TexCoord(right, w), TexCoord(bottom, h));
}

void SetAlpha(int32_t flat, float alpha) {
    FlatObject* f = Slot(flat);
    if (!f) return;
    f->alpha.fill(alpha);
    WithVertices(flat, [](FlatObject& g) {
        for (size_t i = 0; i < 4; ++i) RepackDiffuse(g, i);
    });
}

void SetColor(int32_t flat, float red, float green, float blue) {
    for (int32_t corner = 0; corner < 4; ++corner) SetCornerColor(flat, corner, red, green, blue);
}

void SetCornerColor(int32_t flat, int32_t corner, float red, float green, float blue) {
    FlatObject* f = Slot(flat);
    if (!f || corner < 0 || corner > 3) return;
    const auto vertex = size_t(kCornerVertex[corner]);
    f->red[vertex] = red, f->green[vertex] = green, f->blue[vertex] = blue;
    WithVertices(flat, [&](FlatObject& g) { RepackDiffuse(g, vertex); });
}

void SetUV(int32_t flat, float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3) {
    FlatObject* f = Slot(flat);
    if (!f) return;
    const float us[4] = {u0, u1, u2, u3}, vs[4] = {v0, v1, v2, v3};
    for (size_t corner = 0; corner < 4; ++corner) {
        f->u[size_t(kCornerVertex[corner])] = us[corner];
        f->v[size_t(kCornerVertex[corner])] = vs[corner];
    }
    WithVertices(flat, [](FlatObject& g) {
        for (size_t i = 0; i < 4; ++i) g.vertices[i].tu = g.u[i], g.vertices[i].tv = g.v[i];
    });
}

void SetRhw(int32_t flat, float bottomLeft, float topLeft, float bottomRight, float topRight) {
    const float rhw[4] = {bottomLeft, topLeft, bottomRight, topRight};
    WithVertices(flat, [&](FlatObject& f) {
        for (size_t i = 0; i < 4; ++i) f.vertices[i].rhw = rhw[i];
    });
}

void DrawAt(float x, float y, int32_t flat, float left, float top, float right, float bottom) {
    DrawStretched(x, y, flat, left, top, right, bottom, base::StoreFloat(double(right) - left),
                  base::StoreFloat(double(bottom) - top));
}

void DrawStretched(float x, float y, int32_t flat, float left, float top, float right, float bottom, float w, float h) {
    FlatObject* f = Slot(flat);
    if (!f) return;
    f->x = x, f->y = y, f->w = w, f->h = h;
    PlaceFromImage(*f, left, top, right, bottom);
    DrawFlatObject(flat);
}

void DrawRotated(float x, float y, float angle, int32_t flat, float left, float top, float right,
                 float bottom, float w, float h, int32_t mirror) {
    FlatObject* f = Slot(flat);
    if (!f) return;
    f->x = x, f->y = y, f->w = w, f->h = h;
    // The rectangle turns about its centre by an angle in radians, clockwise for positive values
    // because y runs down. 100 x 50 at (0, 0) turned by pi / 2 has its top left corner at (75,
    // -25).
    const double cx = x + w / 2.0, cy = y + h / 2.0;
    const float c = base::StoreFloat(std::cos(double(angle))), s = base::StoreFloat(std::sin(double(angle)));
    const double hw = w / 2.0, hh = h / 2.0;
    const double dxs[4] = {-hw, -hw, hw, hw}, dys[4] = {hh, -hh, hh, -hh};  // BL, TL, BR, TR

    const bool mirrorX = mirror == 1 || mirror == 3, mirrorY = mirror == 2 || mirror == 3;
    const int32_t iw = ImageWidth(*f), ih = ImageHeight(*f);
    // Mirroring exchanges the two source edges and keeps the positions. For 0 to 100 of an image
    // 100 wide, uLeft becomes 1 and uRight about -0.005.
    const float uLeft = TexCoord(mirrorX ? right : left, iw, mirrorX), uRight = TexCoord(mirrorX ? left : right, iw, mirrorX);
    const float vTop = TexCoord(mirrorY ? bottom : top, ih, mirrorY), vBottom = TexCoord(mirrorY ? top : bottom, ih, mirrorY);
    const float us[4] = {uLeft, uLeft, uRight, uRight}, vs[4] = {vBottom, vTop, vBottom, vTop};
    for (size_t i = 0; i < 4; ++i) f->u[i] = us[i], f->v[i] = vs[i];
    WithVertices(flat, [&](FlatObject& g) {
        for (size_t i = 0; i < 4; ++i) {
            g.vertices[i].x = base::StoreFloat(c * dxs[i] - s * dys[i] + cx);
            g.vertices[i].y = base::StoreFloat(s * dxs[i] + c * dys[i] + cy);
            g.vertices[i].tu = us[i], g.vertices[i].tv = vs[i];
        }
    });
    DrawFlatObject(flat);
}

void FxTileScroll(float xSpeed, float ySpeed, float x, float y, int32_t flat, int32_t left, int32_t top,
                  int32_t right, int32_t bottom, std::span<uint8_t> body) {
    // The last field read ends at byte 172, so a shorter body is left alone.
    if (body.size() < kTexRev + 4) return;
    const int32_t tw = right - left, th = bottom - top;
    // Tile sizes are divisors below, so an empty or reversed source area draws nothing.
    if (tw <= 0 || th <= 0) return;
    float offsetX = base::LoadLE<float>(body.data(), kScrollOffsetX);
    float offsetY = base::LoadLE<float>(body.data(), kScrollOffsetY);
    const int32_t mirror = base::LoadLE<int32_t>(body.data(), kTexRev);
    // The three extra tiles make up for the start left of the screen. With 256-pixel tiles on 640
    // pixels there are 5 columns; the first can begin as far left as -511, and the last still ends
    // at 769.
    const int32_t cols = nkDraw::g_screenWidth / tw + 3, rows = nkDraw::g_screenHeight / th + 3;
    // The remainder keeps the sign of the dividend, so a negative position starts further left.
    const int32_t firstX = base::FloatToInt(double(x) + offsetX) % tw - tw;
    const int32_t firstY = base::FloatToInt(double(y) + offsetY) % th - th;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t col = 0; col < cols; ++col)
            DrawRotated(float(int64_t{firstX} + int64_t{col} * tw), float(int64_t{firstY} + int64_t{row} * th), 0, flat,
                        float(left), float(top), float(right), float(bottom), float(tw), float(th), mirror);
    // One correction step a frame: a scroll faster than a tile a frame drifts, and the first
    // tile's remainder still places the picture right.
    offsetX = base::StoreFloat(offsetX + double(nkSystem::g_frameDelta) * xSpeed);
    offsetY = base::StoreFloat(offsetY + double(nkSystem::g_frameDelta) * ySpeed);
    // Brings the offset back between -tw and 0. With a tile of 100, -103 becomes -3 and 5 becomes
    // -95.
    if (offsetX < -tw) offsetX = base::StoreFloat(double(offsetX) + tw);
    if (offsetX > 0) offsetX = base::StoreFloat(double(offsetX) - tw);
    if (offsetY < -th) offsetY = base::StoreFloat(double(offsetY) + th);
    if (offsetY > 0) offsetY = base::StoreFloat(double(offsetY) - th);
    base::StoreLE<float>(body.data(), kScrollOffsetX, offsetX);
    base::StoreLE<float>(body.data(), kScrollOffsetY, offsetY);
}

// Negative percent darkens, positive brightens: -40 leaves 60% of the picture, and 40 adds 102 of
// 255 to each channel. 0 takes the darkening path with alpha 0 and changes nothing.
void TintRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t percent) {
    // Clipping comes before the test for an empty area: a rectangle wholly outside the clip ends
    // up with its edges crossed and is dropped before the screen flat is changed.
    x2 = std::min(x2, nkDraw::g_clipRight);
    y2 = std::min(y2, nkDraw::g_clipBottom);
    x1 = std::max(x1, nkDraw::g_clipLeft);
    y1 = std::max(y1, nkDraw::g_clipTop);
    percent = std::clamp(percent, -100, 100);
    if (x2 < x1 || y2 < y1 || !Find(g_screenFlat) || g_use3D == 0) return;
    const float left = float(x1), top = float(y1), right = float(x2), bottom = float(y2);
    SetCorners(g_screenFlat, left, top, right, top, left, bottom, right, bottom);
    if (percent <= 0) {
        SetColor(g_screenFlat, 0, 0, 0);
        SetAlpha(g_screenFlat, base::StoreFloat(-percent * 0.01));
        DrawFlatObjectBlended(g_screenFlat, BLEND_DARKEN);
    } else {
        SetColor(g_screenFlat, 1, 1, 1);
        SetAlpha(g_screenFlat, base::StoreFloat(percent * 0.01));
        DrawFlatObjectBlended(g_screenFlat, BLEND_ADD);
    }
}

void FontPrint(int32_t x, int32_t y, int32_t flat, int32_t cellsPerRow, int32_t cellWidth, int32_t cellHeight,
               int32_t spacing, std::string_view text) {
    if (cellsPerRow <= 0) return;
    text = text.substr(0, std::min(text.size(), kFontPrintLimit));
    int64_t penX = x;
    for (const char byte : text) {
        // Bytes below the space give negative glyphs; the wrapping texture shows what it did.
        const int32_t glyph = int32_t(static_cast<uint8_t>(byte)) - 32;
        // The sheet begins with the space. 'A' is 65, so glyph 33; with 16 cells a row it lies in
        // column 1 of row 2, and cells of 8 x 16 put its corner at (8, 32).
        const int64_t col = glyph % cellsPerRow, row = glyph / cellsPerRow;
        const float left = float(cellWidth * col), top = float(cellHeight * row);
        DrawAt(float(penX), float(y), flat, left, top, float(double(left) + cellWidth), float(double(top) + cellHeight));
        // Every byte moves the pen, a line break included, so the text stays on one row; a
        // negative spacing makes the cells overlap.
        penX += int64_t{cellWidth} + spacing;
    }
}

}  // namespace nk4D::Flat
