// nk4D: the Direct3D layer. It brings up the 3D device on the back buffer, chooses the texture
// format, and offers the viewport, blend modes, filters, the screen clear and the draw of the
// flats (engine/d3d/flat.h), on which every 3D drawing of the program rests.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "platform/r3d.h"

namespace nk4D {

// Blend modes of SetBlendMode.
inline constexpr int32_t BLEND_OFF = 1;
inline constexpr int32_t BLEND_ALPHA = 2;
inline constexpr int32_t BLEND_ADD = 3;
inline constexpr int32_t BLEND_DARKEN = 4;
inline constexpr int32_t BLEND_INVERT = 5;
inline constexpr int32_t BLEND_MULTIPLY = 6;

// g_d3dDeviceFlags and g_textureCaps bits.
inline constexpr uint16_t DEVICE_CHOSEN = 1, DEVICE_HW_RASTER = 2, DEVICE_HW_TRANSFORM = 4;
inline constexpr uint16_t TEXCAPS_POW2 = 1, TEXCAPS_SQUARE = 2;

// g_currentTexture: the frame forgets the bound texture with this value.
inline constexpr int32_t kForgetTexture = 0xFFFF;
inline constexpr int32_t kMaxTextureFormats = 16;

// A candidate texture pixel format, a 32-byte record.
struct TextureFormat {
    uint32_t size = 32, flags = 0, fourCC = 0, bitCount = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
};
static_assert(sizeof(TextureFormat) == 32);

// Direct3D drawing is on (script variable s3DFlg): set by the boot probe.
inline int32_t g_use3D = 0;
inline int32_t g_d3dReady = 0;
inline uint16_t g_d3dDeviceFlags = 0;
inline uint16_t g_textureCaps = 0;
inline int32_t g_minTextureWidth = 0, g_minTextureHeight = 0, g_maxTextureWidth = 0, g_maxTextureHeight = 0;
// Per blend mode 2-6 (index mode - 2): the device supports its factors.
inline int32_t g_blendSupport[5] = {};
inline TextureFormat g_textureFormats[kMaxTextureFormats];
inline int32_t g_textureFormatCount = 0;
inline int32_t g_textureFormatIndex = -1;
inline uint32_t g_textureColorKey = 0;
inline uint32_t g_clearColor = 0xFF000000u;
inline base::Rect g_viewport;
inline int32_t g_currentTexture = -1;
// Transforms: stored as the device default; flats are pre-transformed and never use them.
inline float g_projection[16] = {};
inline float g_viewMatrix[16] = {};

// The device; it draws only once Init has brought it up on the back buffer.
inline platform::r3d::Device g_device;

// Brings the layer up on the back buffer: 1, or 0 after a reported failure.
int32_t Init();
// The texture format Init chooses for a screen depth from g_textureFormats: its index or -1.
int32_t ChooseTextureFormat(int32_t screenDepth);
// Releases every flat and the device.
void Release();
// A device was chosen by Init (the boot probe asks this).
bool DeviceExists();
bool BeginScene();
void EndScene();

void ClearScreen();
void SetClearColor(float red, float green, float blue);
void SetAmbient(float red, float green, float blue);
void SetViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void SetProjection(float nearPlane, float farPlane, float aspect, float fieldOfView);
void SetView();
void ApplyScale(int32_t flat);
void MatrixMultiply(float* destination, const float* a, const float* b);
void ResetMatrix(int32_t flat);
// min 1 point or 2 linear, any other value leaves it; mag likewise, -1 meaning the same as min.
void SetFilter(int32_t min, int32_t mag);
void SetBlendMode(int32_t mode);
// 1: the texture's alpha alone; any other: texture alpha x vertex alpha.
void SetTextureOp(int32_t mode);
// 1 Gouraud, 2 flat, 3 flat wireframe, 4 flat points; other values change nothing.
void SetShadeMode(int32_t mode);
void DisableFog();

// Vertex storage of a flat (its vertices live in the flat); nothing to create but the report.
void CreateVertexBuffer(int32_t flat);
// Nested lock of a flat's vertices: 1 locked, 0 when the slot holds no flat.
int32_t LockVertices(int32_t flat);
void UnlockVertices(int32_t flat);
// Draws a flat with the render states in force; a slot without a flat draws nothing.
void DrawFlatObject(int32_t flat);
void DrawFlatObjectBlended(int32_t flat, int32_t mode);

}  // namespace nk4D
