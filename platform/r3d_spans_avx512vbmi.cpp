// The 512-bit row loops again as a table of their own, this file alone compiled for AVX-512's F,
// BW, VL and VBMI instructions and GFNI on x86-64 (where the loops split 16-bit texels into
// bytes).
#define kAvx512Spans kAvx512VbmiSpans
#include "platform/r3d_spans_avx512.cpp"
