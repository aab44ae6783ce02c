// nkDraw: the raster effects: the lines of an object rectangle drawn one by one (raster lines,
// blinds, shake, waves, split), the tiled scroll and the vertical roll. Every copy goes through
// BltKey or Blt, so the clip applies. Their state lives in the drawn event's work words; speeds
// are per second (nkSystem::g_frameDelta); random offsets come from base::g_random.
#pragma once

#include <cstdint>

#include "base/bytes.h"

namespace nkDraw {

// The four work words of the drawn event's object head: 16 bytes of its body, saved with it and
// so read and written as little-endian bytes. Null: the effect runs from the reset values
// (1, 0, 0, 0) and keeps nothing.
struct EffectWork {
    uint8_t* words = nullptr;

    int32_t Sign() const { return words ? base::LoadLE<int32_t>(words, 0) : 1; }  // of the waves
    float Phase() const { return Load(4); }    // waves: degrees; roll: rows
    float ScrollX() const { return Load(8); }  // tiled scroll, kept within -width..0
    float ScrollY() const { return Load(12); }
    void SetSign(int32_t sign) const { if (words) base::StoreLE<int32_t>(words, 0, sign); }
    void SetPhase(float phase) const { Store(4, phase); }
    void SetScrollX(float offset) const { Store(8, offset); }
    void SetScrollY(float offset) const { Store(12, offset); }

private:
    float Load(size_t offset) const { return words ? base::LoadLE<float>(words, offset) : 0.0f; }
    void Store(size_t offset, float value) const { if (words) base::StoreLE<float>(words, offset, value); }
};

// Every step-th line repeated step times (a step below 1 counts as 1).
void BltRasterLines(int32_t x, int32_t y, int32_t step, int32_t slot, int32_t srcLeft, int32_t srcTop,
                    int32_t srcRight, int32_t srcBottom);
// Every n-th line from srcTop + n; n < 0: random gaps of 1..|n| lines; n = 0: nothing.
void BltBlinds(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
               int32_t srcBottom);
// Each line shifted by a random -n..n-1; n <= 0: the whole rectangle.
void BltShake(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
              int32_t srcBottom);
// Each line shifted by amplitude x cos of its row / period plus the phase, in degrees; with
// `alternate` the shift changes sign from line to line.
void FxWave(int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed, int32_t slot, int32_t srcLeft,
            int32_t srcTop, int32_t srcRight, int32_t srcBottom, EffectWork work, int32_t alternate);
// The same, with what leaves one side coming back on the other.
void FxWaveWrap(int32_t x, int32_t y, int32_t amplitude, int32_t period, float speed, int32_t slot,
                int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, EffectWork work,
                int32_t alternate);
// Each line shifted by a random -n..n-1 with wrap-around; n <= 0: the whole rectangle.
void FxSplit(int32_t x, int32_t y, int32_t n, int32_t slot, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
             int32_t srcBottom);
// The rectangle tiled over the screen, keyed, scrolled by the offsets and the work words.
void FxTileScroll(float speedX, float speedY, float offsetX, float offsetY, int32_t slot, int32_t srcLeft,
                  int32_t srcTop, int32_t srcRight, int32_t srcBottom, EffectWork work);
// The same, unkeyed, for tiling into the work object.
void FxTileScrollClip(float speedX, float speedY, float offsetX, float offsetY, int32_t slot, int32_t srcLeft,
                      int32_t srcTop, int32_t srcRight, int32_t srcBottom, EffectWork work);
// The rectangle wound on a turning drum: rows placed along a cosine, rolling forward or back.
void FxRoll(int32_t x, int32_t y, int32_t forward, float speed, int32_t slot, int32_t srcLeft, int32_t srcTop,
            int32_t srcRight, int32_t srcBottom, EffectWork work);

}  // namespace nkDraw
