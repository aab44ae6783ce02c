#include "engine/draw/objects.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/bytes.h"
#include "engine/d3d/d3d.h"
#include "engine/d3d/flat.h"
#include "engine/draw/pixel_format.h"
#include "engine/draw/screen.h"
#include "engine/system/system.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace nkDraw {

DrawObject g_drawObjects[kDrawObjectCount];
int32_t g_bitmapWidths[kDrawObjectCount];
int32_t g_bitmapHeights[kDrawObjectCount];
TextureRules g_textureRules;
int32_t g_useTextureFormat = 0;

namespace {

constexpr uint8_t kMarker = 0x4D;
constexpr const char* kBlankName = "*";
constexpr const char* kMaskSuffix = "a.png";
constexpr const char* kNameTooLong = "ファイル名またはリソース名が長すぎます";
constexpr const char* kTooManyObjects = "オブジェクト数が多過ぎます";
constexpr const char* kCannotLoad = "BMPファイルを読み込めません。:";
// No image within the size limits comes near this; a larger file is not read at all.
constexpr uintmax_t kMaxImageFileBytes = uintmax_t{512} << 20;

enum class ImageSource { None, BmpFile, MarkerBmp, Resource, Png };

bool InRange(int32_t slot) { return slot >= 0 && slot < kDrawObjectCount; }

int32_t FindFreeSlot() {
    for (int32_t slot = DRAWSLOT_FIRST_LOADED; slot < kDrawObjectCount; ++slot)
        if (g_drawObjects[slot].name.empty()) return slot;
    return 0;
}

// Names are CP932 and messages UTF-8: the name is converted, then appended (never a format).
std::string WithName(std::string_view message, std::string_view name, std::string_view after = {}) {
    std::string text(message);
    text.append(platform::Cp932ToUtf8Lossy(name));
    text.append(after);
    return text;
}

int32_t ReportCannotLoad(const char* context, std::string_view name, platform::HR hr) {
    char code[24];
    std::snprintf(code, sizeof code, ":code:%X", platform::Code(hr));
    return nkSystem::ReportError(context, WithName(kCannotLoad, name, code), platform::Code(hr));
}

bool ReadGameImage(std::string_view name, std::vector<uint8_t>& bytes) {
    const std::optional<std::string> path = platform::ResolveGameFile(name);
    if (!path) return false;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(*path, error);
    if (error || size > kMaxImageFileBytes) return false;
    return platform::ReadWholeFile(*path, bytes);
}

// The bitmap from the first source that yields one. The data directory and the working
// directory are both the game folder here, so the BMP and the PNG sources read one file.
ImageSource LoadBitmap(std::string_view name, platform::DecodedImage& image) {
    std::vector<uint8_t> bytes;
    if (ReadGameImage(name, bytes)) {
        if (platform::DecodeBmp(bytes, true, image)) return ImageSource::BmpFile;
        if (!bytes.empty() && bytes[0] == kMarker &&
            platform::DecodeBmp(std::span<const uint8_t>(bytes).subspan(1), false, image))
            return ImageSource::MarkerBmp;
    }
    if (const platform::DecodedImage* resource = platform::FindResourceBitmap(name)) {
        image = *resource;
        return ImageSource::Resource;
    }
    if (LoadPngAsDib(name, image)) return ImageSource::Png;
    return ImageSource::None;
}

int32_t PowerOfTwoAtLeast(int32_t size) {
    int32_t power = 1;
    while (power < size && power < (1 << 30)) power <<= 1;
    return power;
}

// The surface size a texture of that image size gets from the 3D device's rules.
void ApplyTextureRules(int32_t& width, int32_t& height) {
    const TextureRules& rules = g_textureRules;
    if (rules.powerOfTwo) {
        width = PowerOfTwoAtLeast(width);
        height = PowerOfTwoAtLeast(height);
    }
    width = std::min(std::max(width, rules.minWidth), rules.maxWidth);
    height = std::min(std::max(height, rules.minHeight), rules.maxHeight);
    if (rules.square) width = height = std::max(width, height);
}

// Creates the slot's surface for a kind at that size (texture rules for kind 3) and stores its
// size. Loaded textures take the chosen texture format while g_useTextureFormat asks for it;
// created ones always take the display's.
platform::HR CreateSurfaceForKind(int32_t slot, int32_t width, int32_t height, int32_t kind, bool loaded) {
    platform::PixelLayout layout = DisplayLayout();
    if (kind == DOKIND_TEXTURE) {
        ApplyTextureRules(width, height);
        if (loaded && g_useTextureFormat && g_textureRules.format) layout = *g_textureRules.format;
    }
    auto surface = std::make_unique<platform::Surface>();
    const platform::HR hr = surface->Create(width, height, layout);
    if (!platform::Succeeded(hr)) return hr;
    DrawObject& object = g_drawObjects[slot];
    object.surface = std::move(surface);
    object.width = static_cast<uint16_t>(width);
    object.height = static_cast<uint16_t>(height);
    return platform::HR::Ok;
}

// Loads the image into the reserved slot: bitmap, surface, copy. 1, or 0 after the message,
// with the slot left without a surface.
int32_t LoadIntoSlot(const char* context, std::string_view name, int32_t slot, int32_t kind, int32_t* is32) {
    platform::DecodedImage image;
    const ImageSource source = LoadBitmap(name, image);
    if (source == ImageSource::None) return ReportCannotLoad(context, name, platform::HR::Ok);
    if (is32 && (source == ImageSource::Resource || source == ImageSource::Png) && image.bits == 32) *is32 = 1;
    g_bitmapWidths[slot] = image.width;
    g_bitmapHeights[slot] = image.height;
    platform::HR hr = CreateSurfaceForKind(slot, image.width, image.height, kind, true);
    if (platform::Succeeded(hr)) hr = CopyBitmapToSurface(*g_drawObjects[slot].surface, image);
    if (!platform::Succeeded(hr)) {
        g_drawObjects[slot].surface.reset();
        return ReportCannotLoad(context, name, hr);
    }
    return 1;
}

void ApplyKey(DrawObject& object, int32_t colorref) {
    object.colorKey = colorref;
    SetSurfaceColorKey(*object.surface, colorref);
}

}  // namespace

platform::Surface* ObjectSurface(int32_t slot) {
    return InRange(slot) ? g_drawObjects[slot].surface.get() : nullptr;
}

int32_t LoadObject(std::string_view name, int32_t kind, int32_t* is32) {
    constexpr const char* kContext = "nkDraw::LoadObject";
    if (is32) *is32 = 0;
    if (name.size() > kMaxObjectName)
        return nkSystem::ReportError(kContext, WithName(std::string(kNameTooLong).append("。:"), name), 0);
    const int32_t slot = FindFreeSlot();
    if (slot == 0) return nkSystem::ReportError(kContext, kTooManyObjects, 0);
    DrawObject& object = g_drawObjects[slot];
    object.name = name;
    object.reloadKind = DOKIND_VIDEO;
    if (!LoadIntoSlot(kContext, name, slot, kind, is32)) {
        object = DrawObject{};
        return 0;
    }
    ApplyKey(object, 0);
    return slot;
}

int32_t LoadObjectAlpha(std::string_view name, int32_t alphaMode, int32_t* hasAlpha) {
    g_useTextureFormat = alphaMode == 1 ? 1 : 0;
    // The mask is named after the whole image name: chara.png has the mask chara.pnga.png.
    const std::string maskName = std::string(name) + kMaskSuffix;
    int32_t mask = 0;
    if (platform::ResolveGameFile(maskName)) mask = LoadObject(maskName, DOKIND_SYSTEM, nullptr);
    int32_t is32 = 0;
    const int32_t image = LoadObject(name, DOKIND_TEXTURE, &is32);
    // Without an image there is nothing to give alpha to; slot 0 is never worked on instead.
    if (image == 0) {
        ReleaseObject(mask);
        return 0;
    }
    const bool format32 = g_textureRules.format && platform::BytesPerPixel(*g_textureRules.format) == 4;
    if (is32 == 1 && format32) {
        if (hasAlpha) *hasAlpha = 1;
    } else if (alphaMode == 1) {
        if (mask == 0) {
            if (g_textureRules.alphaFromColorKey) g_textureRules.alphaFromColorKey(image);
            if (hasAlpha) *hasAlpha = 0;
            return image;
        }
        if (g_textureRules.alphaFromTexture) g_textureRules.alphaFromTexture(image, mask);
        if (hasAlpha) *hasAlpha = 1;
    }
    ReleaseObject(mask);
    return image;
}

int32_t CreateObject(int32_t width, int32_t height, int32_t kind) {
    constexpr const char* kContext = "nkDraw::CreateObject";
    const int32_t slot = FindFreeSlot();
    if (slot == 0) return nkSystem::ReportError(kContext, kTooManyObjects, 0);
    DrawObject& object = g_drawObjects[slot];
    object.name.assign(1, kBlankName[0]);
    object.reloadKind = DOKIND_VIDEO;
    const platform::HR hr = CreateSurfaceForKind(slot, width, height, kind, false);
    if (!platform::Succeeded(hr)) {
        object = DrawObject{};
        return nkSystem::ReportError(kContext, "スプライトを作成できません", platform::Code(hr));
    }
    ApplyKey(object, 0);
    return slot;
}

int32_t SwapObject(std::string_view name, int32_t slot, int32_t kind) {
    constexpr const char* kContext = "nkDraw::SwapObject";
    if (name.size() > kMaxObjectName) return nkSystem::ReportError(kContext, kNameTooLong, 0);
    // The internal objects 0-3 are never reloaded.
    if (slot < DRAWSLOT_FIRST_LOADED || slot >= kDrawObjectCount) return 0;
    const std::string kept(name);  // `name` may be the slot's own name
    DrawObject& object = g_drawObjects[slot];
    object.surface.reset();
    object.name = kept;
    object.reloadKind = DOKIND_VIDEO;
    // A failed reload keeps the name without a surface; later repairs skip the slot.
    if (!LoadIntoSlot(kContext, kept, slot, kind, nullptr)) return 0;
    ApplyKey(object, object.colorKey);
    return 1;
}

// The internal objects 0-3 are released only with the display. A slot that kept its name
// after a failed reload is freed too, so that it is not lost for good.
void ReleaseObject(int32_t slot) {
    if (slot < DRAWSLOT_FIRST_LOADED || slot >= kDrawObjectCount) return;
    g_drawObjects[slot] = DrawObject{};
}

void SetColorKey(int32_t slot, int32_t colorref) {
    if (!ObjectSurface(slot)) return;
    ApplyKey(g_drawObjects[slot], colorref);
}

void SetColorKeyTopLeft(int32_t slot) { SetColorKey(slot, kTopLeftKey); }

void SetSurfaceColorKey(platform::Surface& surface, int32_t colorref) {
    surface.SetSourceColorKey(ColorMatch(surface, colorref));
}

// The value GDI would write for the colour, read back; for the top-left key the pixel that is
// there. Both are converted by the same rule as the images themselves.
uint32_t ColorMatch(platform::Surface& surface, int32_t colorref) {
    platform::LockInfo lock;
    if (!platform::Succeeded(surface.Lock(lock))) return 0xFFFFFFFFu;
    uint32_t value = 0;
    PixelFormatInfo info;
    if (colorref != kTopLeftKey && DerivePixelFormatInfo(lock.format, info))
        value = ColorrefToPixel(info, static_cast<uint32_t>(colorref));
    else if (colorref == kTopLeftKey)
        value = lock.format.bits == 16 ? base::LoadLE<uint16_t>(lock.pixels, 0) : base::LoadLE<uint32_t>(lock.pixels, 0);
    surface.Unlock();
    return value;
}

bool LoadPngAsDib(std::string_view name, platform::DecodedImage& out) {
    std::vector<uint8_t> bytes;
    return ReadGameImage(name, bytes) && platform::DecodePng(bytes, out);
}

void RestoreSurfaces() {
    // The 3D layer's Z buffer is never lost: the device draws into the back buffer itself.
    if (platform::Surface* back = BackBuffer(); back && back->IsLost()) back->Restore();
    for (int32_t flat = 0; flat < nk4D::kFlatCount; ++flat) {
        const int32_t format = nk4D::g_flatObjects[flat].vertexFormat;
        if (format != nk4D::FLAT_FREE && format < 0xFFFF) nk4D::CreateVertexBuffer(flat);
    }
    for (int32_t slot = 0; slot < DRAWSLOT_FIRST_LOADED; ++slot) {
        platform::Surface* surface = g_drawObjects[slot].surface.get();
        if (surface && surface->IsLost()) surface->Restore();
    }
    for (int32_t slot = DRAWSLOT_FIRST_LOADED; slot < kDrawObjectCount; ++slot) {
        DrawObject& object = g_drawObjects[slot];
        if (object.name.empty() || !object.surface || !object.surface->IsLost()) continue;
        object.surface->Restore();
        if (object.name != kBlankName) SwapObject(object.name, slot, object.reloadKind);
    }
}

}  // namespace nkDraw
