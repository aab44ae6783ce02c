// The application shell: the program from its command line to its last frame.
#pragma once

namespace runtime {

// The whole program; `morv [GAME_DIR] [options]`. Returns the process exit code.
int AppMain(int argc, char** argv);

}  // namespace runtime
