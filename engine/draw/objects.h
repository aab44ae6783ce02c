// nkDraw: the table of 1024 draw objects and the images loaded into it from BMP and PNG files
// and the program's bitmap resources.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image.h"
#include "platform/surface.h"

namespace nkDraw {

inline constexpr int32_t kDrawObjectCount = 1024;
inline constexpr int32_t DRAWSLOT_WORK = 0;  // what a failed load's caller draws instead
inline constexpr int32_t DRAWSLOT_SCREEN = 1;
inline constexpr int32_t DRAWSLOT_FONT = 2;
inline constexpr int32_t DRAWSLOT_FONTBUFFER = 3;
inline constexpr int32_t DRAWSLOT_FIRST_LOADED = 4;
inline constexpr size_t kMaxObjectName = 30;  // bytes of CP932

// The kind of surface a load or creation asks for; any value other than 2 and 3 is 1.
inline constexpr int32_t DOKIND_SYSTEM = 1;
inline constexpr int32_t DOKIND_VIDEO = 2;
inline constexpr int32_t DOKIND_TEXTURE = 3;

inline constexpr int32_t kTopLeftKey = -1;  // colorKey: the surface's own top-left pixel

// A free slot is the default record: no surface, empty name.
struct DrawObject {
    std::unique_ptr<platform::Surface> surface;
    std::string name;                 // "" free, "*" blank surface, else the image's name
    int32_t reloadKind = DOKIND_VIDEO;
    int32_t colorKey = 0;             // COLORREF, or kTopLeftKey
    uint16_t width = 0, height = 0;   // surface size, after the texture rules
};

extern DrawObject g_drawObjects[kDrawObjectCount];
// Each loaded image's own size, before the texture rules changed the surface's.
extern int32_t g_bitmapWidths[kDrawObjectCount];
extern int32_t g_bitmapHeights[kDrawObjectCount];

// What the loaders know of the 3D layer's textures; that layer fills it in when it comes up.
// Until then textures keep their image's size and take the display's format.
struct TextureRules {
    bool powerOfTwo = false;
    bool square = false;
    int32_t minWidth = 1, minHeight = 1, maxWidth = 4096, maxHeight = 4096;
    std::optional<platform::PixelLayout> format;  // the chosen texture format
    // Alpha of a texture from its colour key, and from a mask object; absent, nothing is done.
    bool (*alphaFromColorKey)(int32_t slot) = nullptr;
    bool (*alphaFromTexture)(int32_t slot, int32_t maskSlot) = nullptr;
};
extern TextureRules g_textureRules;
extern int32_t g_useTextureFormat;  // textures take the chosen texture format

// The surface of a slot, or null for a slot out of range or without one.
platform::Surface* ObjectSurface(int32_t slot);

// Loads an image into the first free slot from 4: the BMP file, a BMP behind the marker 0x4D,
// the program's bitmap resource, then the PNG file (optionally behind the marker). `is32`, when
// given, becomes 1 for a 32-bit resource or PNG. The slot, or 0 after an error box.
int32_t LoadObject(std::string_view name, int32_t kind, int32_t* is32);
// Loads a texture and its alpha (from its own alpha, the mask `name` + "a.png", or the key).
int32_t LoadObjectAlpha(std::string_view name, int32_t alphaMode, int32_t* hasAlpha);
// A blank surface named "*"; the slot, or 0 after an error box.
int32_t CreateObject(int32_t width, int32_t height, int32_t kind);
// Reloads an image into slot (4-1023) with the slot's stored colour key; 1, or 0.
int32_t SwapObject(std::string_view name, int32_t slot, int32_t kind);
void ReleaseObject(int32_t slot);

void SetColorKey(int32_t slot, int32_t colorref);
void SetColorKeyTopLeft(int32_t slot);
void SetSurfaceColorKey(platform::Surface& surface, int32_t colorref);
// The value a COLORREF (or kTopLeftKey: the top-left pixel) has on that surface; all bits set
// when the surface cannot be read.
uint32_t ColorMatch(platform::Surface& surface, int32_t colorref);

// Draws the whole image over the whole surface (nearest), converting as every routine does.
platform::HR CopyBitmapToSurface(platform::Surface& surface, const platform::DecodedImage& image);
// Decodes a PNG file of the game folder; false on any failure, with no message.
bool LoadPngAsDib(std::string_view name, platform::DecodedImage& out);

// Repairs every lost surface: the back buffer and slots 0-3 are restored, loaded images reloaded.
void RestoreSurfaces();

}  // namespace nkDraw
