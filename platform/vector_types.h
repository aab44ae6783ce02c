// The vector types of the pixel loops, of the width the including file sets: kVectorBytes, the
// bytes of the vectors a step works in (32 or 64). Included inside the unnamed namespace of each
// file that builds the loops for one instruction set, after that constant; includes nothing.

// The lanes of a vector: 16-bit and 32-bit ones.
inline constexpr int32_t kLanes16 = kVectorBytes / 2, kLanes32 = kVectorBytes / 4;

// A vector of unsigned or signed lanes of one size; the Half and Twice ones have half and twice
// its bytes (as many lanes as a vector of lanes twice or half as wide).
using U8Vec = uint8_t __attribute__((vector_size(kVectorBytes)));
using I8Vec = char __attribute__((vector_size(kVectorBytes)));
using U16Vec = uint16_t __attribute__((vector_size(kVectorBytes)));
using I16Vec = int16_t __attribute__((vector_size(kVectorBytes)));
using U32Vec = uint32_t __attribute__((vector_size(kVectorBytes)));
using I32Vec = int32_t __attribute__((vector_size(kVectorBytes)));
using U64Vec = uint64_t __attribute__((vector_size(kVectorBytes)));
using U16HalfVec = uint16_t __attribute__((vector_size(kVectorBytes / 2)));
using U32TwiceVec = uint32_t __attribute__((vector_size(kVectorBytes * 2)));
using I64TwiceVec = int64_t __attribute__((vector_size(kVectorBytes * 2)));
using F64TwiceVec = double __attribute__((vector_size(kVectorBytes * 2)));
