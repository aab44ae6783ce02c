// Starting the program anew, for the restart: the running process becomes a new instance of the
// same program, given an argument vector, never a command line for a shell.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Keeps the program's own path, from argv[0] made absolute against the working directory of
// the start; called once before the start-up changes into the game folder.
void RememberProgramPath(const char* argv0);

// Replaces the process by the program (the running executable, or failing that the path kept at
// start-up), with argv[0] `name` and then `arguments`. Open files are not inherited; the
// working directory and the environment are. Returns only when neither could be started, after
// saying so on stderr.
void ExecProgram(const std::string& name, const std::vector<std::string>& arguments);

}  // namespace platform
