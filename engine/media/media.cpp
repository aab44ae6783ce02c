#include "engine/media/media.h"

namespace nkMedia {

int16_t Create(std::string_view, int32_t) { return -1; }

void Release(int32_t) {}

void SlotApplyMasterVolume(int32_t, int32_t) {}

}  // namespace nkMedia
