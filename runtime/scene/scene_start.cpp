// The scene start, once every resource is in: flats, carried-over data, colour keys, the clip
// and the requested saved state, then the end of loading.
#include <algorithm>

#include "base/convert.h"
#include "engine/d3d/color_key.h"
#include "engine/d3d/d3d.h"
#include "engine/d3d/flat.h"
#include "engine/draw/clip.h"
#include "engine/draw/objects.h"
#include "engine/draw/pixel_format.h"
#include "runtime/data/event_file.h"
#include "runtime/data/map_file.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/save/save_file.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/end_request.h"
#include "runtime/shell/shutdown.h"

namespace runtime {
namespace {

struct Rgb {
    int32_t red = 0, green = 0, blue = 0;
};

Rgb RgbOf(int32_t colorref) {
    return {colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF};
}

// The top-left pixel of a surface as the byte components that the desktop's pixel read gives
// (each channel's bits at the top of its byte); black when the surface cannot be read.
Rgb TopLeftColour(int32_t slot) {
    platform::Surface* surface = nkDraw::ObjectSurface(slot);
    platform::LockInfo lock;
    if (!surface || !platform::Succeeded(surface->Lock(lock))) return {};
    const uint32_t pixel = lock.format.bits == 16 ? base::LoadLE<uint16_t>(lock.pixels, 0)
                                                  : base::LoadLE<uint32_t>(lock.pixels, 0);
    nkDraw::PixelFormatInfo info;
    const bool known = nkDraw::DerivePixelFormatInfo(lock.format, info);
    surface->Unlock();
    if (!known) return {};
    const auto channel = [pixel](uint32_t max, uint16_t shift) {
        return static_cast<int32_t>(((pixel >> shift) & max) * 256 / (max + 1));
    };
    return {channel(info.redMax, info.redShift), channel(info.greenMax, info.greenShift),
            channel(info.blueMax, info.blueShift)};
}

void KeyTexture(int32_t texture, Rgb key) {
    nk4D::SetColorKey(base::StoreFloat(key.red / 255.0), base::StoreFloat(key.green / 255.0),
                      base::StoreFloat(key.blue / 255.0));
    nk4D::AlphaFromColorKey(texture);
}

int32_t TextureOfImage(int32_t image) {
    if (image < 0 || static_cast<size_t>(image) >= g_sceneTextures.size()) return -1;
    return g_sceneTextures[static_cast<size_t>(image)].texture;
}

void ReadRequestedState() {
    if (g_reloadStart) {
        if (!SaveReadFile(kTempStateFileName)) ShowMessageAndEnd(kTempStateReadMessage);
        g_reloadStart = 0;
    } else if (g_loadRequest) {
        if (!SaveReadFile(g_loadFileName)) ShowMessageAndEnd(kSaveReadMessage);
        g_loadRequest = 0;
        g_loadFileName.clear();
    }
}

}  // namespace

std::optional<int32_t> SceneEventFlatTexture(int32_t index) {
    const EventRecord* event = EventAt(index);
    if (!event) return std::nullopt;
    const int32_t drawFn = event->I32(OBJ_dDrawFn);
    if (event->Kind() == EVKIND_OBJECT) {
        const int32_t texture = TextureOfImage(event->I32(OBJ_dBMPID));
        if (texture < 0) return std::nullopt;
        // The tiled types draw through a flat only when their image has a texture; the
        // Direct3D types always get one, made from texture 0 when the image has none.
        if ((drawFn == 27 || drawFn == 28) && texture != 0) return texture;
        if (drawFn == 35 || drawFn == 36 || (drawFn >= 41 && drawFn <= 48)) return texture;
    } else if (event->Kind() == EVKIND_TILEMAP && (drawFn == 4 || drawFn == 5)) {
        const int32_t map = TileMapView(*event).MapNumber();
        if (map < 0 || static_cast<size_t>(map) >= g_tileMaps.size()) return std::nullopt;
        const int32_t texture = TextureOfImage(g_tileMaps[static_cast<size_t>(map)].sheetImage);
        if (texture >= 0) return texture;
    }
    return std::nullopt;
}

void SceneCreateEventFlats() {
    if (nk4D::g_use3D == 0) return;
    g_eventFlats.assign(static_cast<size_t>(std::max(g_eventCount, 0)), 0);
    for (int32_t i = 0; i < g_eventCount; ++i)
        if (const std::optional<int32_t> texture = SceneEventFlatTexture(i))
            g_eventFlats[static_cast<size_t>(i)] = nk4D::Flat::Load(*texture);
}

void SceneApplyColorKeys(int32_t mode, int32_t colorref) {
    if (mode < COLORKEY_BLACK || mode > COLORKEY_RGB) return;
    for (int32_t slot : g_sceneImages) {
        if (slot == 0) continue;  // a copy the scene does not need
        if (mode == COLORKEY_BLACK) nkDraw::SetColorKey(slot, 0);
        if (mode == COLORKEY_TOP_LEFT) nkDraw::SetColorKeyTopLeft(slot);
        if (mode == COLORKEY_RGB) nkDraw::SetColorKey(slot, colorref);
    }
    if (g_workObject != 0) nkDraw::SetColorKey(g_workObject, mode == COLORKEY_BLACK ? 0 : colorref);
    for (const SceneTexture& texture : g_sceneTextures) {
        if (texture.texture == 0 || texture.ownAlpha != 0) continue;
        if (mode == COLORKEY_BLACK) KeyTexture(texture.texture, {});
        if (mode == COLORKEY_TOP_LEFT) KeyTexture(texture.texture, TopLeftColour(texture.texture));
        if (mode == COLORKEY_RGB) KeyTexture(texture.texture, RgbOf(colorref));
    }
}

void SceneStart() {
    SceneCreateEventFlats();
    SceneRestoreCarryOver();
    // The mode in the low byte, then red, green and blue: the colour is the word's upper bytes.
    SceneApplyColorKeys(static_cast<int32_t>(g_sceneColorKey & 0xFF),
                        static_cast<int32_t>(g_sceneColorKey >> 8));
    const ViewRect& view = g_viewRect;
    nkDraw::SetClipRect(view.x1, view.y1, view.x2, view.y2);
    if (nk4D::g_use3D != 0) nk4D::SetViewport(view.x1, view.y1, view.x2, view.y2);
    ReadRequestedState();
    g_sceneLoadPending = 0;
    if (g_endRequested) {
        AppReleaseGameData();
        AppShutdown();
    } else {
        g_busy = 0;
    }
}

}  // namespace runtime
