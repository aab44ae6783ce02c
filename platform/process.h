// Starting the program anew, for the restart: the running process becomes a new instance of the
// same program, given an argument vector, never a command line for a shell.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Keeps the program's own path, from argv[0] made absolute against the working directory of
// the start; called once before the start-up changes into the game folder.
void RememberProgramPath(const char* argv0);

// The running executable's own file, the target of /proc/self/exe; empty when it cannot be read.
// Started through the link itself, a program would be named "exe" in the process list.
std::string ProgramImage();

// Replaces the process by the program (the running executable's file, or failing that the path
// kept at start-up), that path also as argv[0], then `arguments`. Open files are not inherited;
// the working directory and the environment are. Returns only when it could not be started,
// after saying so on stderr.
void ExecProgram(const std::vector<std::string>& arguments);

}  // namespace platform
