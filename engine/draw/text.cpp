#include "engine/draw/text.h"

namespace nkDraw {

void SysPrint(int32_t, int32_t, const char*, ...) {}

}  // namespace nkDraw
