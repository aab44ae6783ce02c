// What a compiled game folder will hold that compiles but cannot work as written.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gamedata {

// Warnings for the sources of a game folder (by their names without ".src", each with its text),
// one line each naming the file and the record: files the scene file names that neither folder
// holds, records left out of the frame's update, an empty view, data records in a state the end
// of every frame rewrites, references to records of the wrong kind, images a scene lacks.
std::vector<std::string> GameWarnings(const std::map<std::string, std::string>& sources,
                                      const std::filesystem::path& sourceDir,
                                      const std::filesystem::path& outputDir);

}  // namespace gamedata
