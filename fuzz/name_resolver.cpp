// Names from game data, resolved inside a small game folder: never outside it, never a crash.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_folder.h"
#include "platform/files.h"

namespace {

// Returns the directory as platform::GameDirectory() reports it, not the string passed in, because
// resolved paths are later compared with it character by character.
std::string MakeGameFolder() {
    const std::string& root = fuzz_world::GameFolder();
    ::mkdir((root + "/Data").c_str(), 0755);
    if (FILE* f = std::fopen((root + "/Data/Image.png").c_str(), "w")) std::fclose(f);
    if (!platform::SetGameDirectory(root)) std::abort();
    return platform::GameDirectory();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = MakeGameFolder();
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    for (const auto& path :
         {platform::ResolveGameFile(name), platform::ResolveGameFileForWrite(name)}) {
        if (!path) continue;
        // An empty result counts as a refusal and is skipped above; a resolved path has to begin
        // with root.
        if (path->compare(0, root.size(), root) != 0) std::abort();
        // The prefix test alone would let root + "/../x" through, since it does begin with root.
        if (path->find("/../") != std::string::npos) std::abort();
    }
    return 0;
}
