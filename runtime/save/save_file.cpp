#include "runtime/save/save_file.h"

namespace runtime {

int32_t SaveReadFile(std::string_view) { return 0; }

}  // namespace runtime
