#include "engine/sound/sound.h"

namespace nkSound {

int32_t LoadObject(std::string_view, int32_t) { return -1; }

int32_t LoadObjectOgg(std::string_view, std::unique_ptr<OggStream>& stream, int32_t) {
    stream.reset();
    return -1;
}

void ReleaseObject(int32_t) {}

}  // namespace nkSound
