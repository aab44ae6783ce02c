// Every heap allocation of the test program is counted, so that a frame can be shown to make
// none.
#pragma once

#include <cstdint>

namespace test_support {

uint64_t HeapAllocations();

}  // namespace test_support
