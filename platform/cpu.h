// What the processor runs beyond baseline x86-64, asked once: the pixel loops built again for
// wider instruction sets are chosen by it. All false elsewhere than on x86-64.
#pragma once

namespace platform::cpu {

bool HasAvx2();
bool HasAvx512();      // F, BW and VL
bool HasAvx512Vbmi();  // AVX-512 with VBMI and GFNI

}  // namespace platform::cpu
