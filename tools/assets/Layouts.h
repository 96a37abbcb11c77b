#pragma once

#include "GeneratedFiles.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace assets {

// Layout descriptions: one JSON file per screen in assets/layouts/, a base scene and the scene
// files made from it, one per screen layout (res/README.md describes the format).

// The scene files one description yields. `label` names the description in errors. On a
// mistake returns false with one line in `error` naming the file and the place in it.
bool buildLayout(std::string_view description, std::string_view label, std::vector<GeneratedFile>& outputs,
                 std::string& error);

// Every description in `root`/assets/layouts, in name order. Errors are collected, one a line;
// two descriptions naming the same output is one too.
bool buildLayouts(const std::filesystem::path& root, std::vector<GeneratedFile>& outputs,
                  std::vector<std::string>& errors);

// `kestrel layouts [--check]` for the repository at `root`: writes the scene files into
// root/res, or compares them. 0 when all is well, 1 on a mistake or (with `check`) a difference.
int runLayouts(const std::filesystem::path& root, bool check, std::ostream& out, std::ostream& err);

} // namespace assets
