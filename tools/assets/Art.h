#pragma once

#include "GeneratedFiles.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace assets {

// Art manifests: assets/art/<screen>.json, each a list of images to draw (res/README.md lists
// the kinds and their members).

// The images one manifest lists. `label` names the manifest in errors; on a mistake returns false
// with one line in `error` naming the file, the entry and the member.
bool buildArtManifest(std::string_view manifest, std::string_view label, std::vector<GeneratedFile>& images,
                      std::string& error);

// The card faces and back, then every manifest in `root`/assets/art in name order. Two entries
// (or an entry and a card image) making the same file is an error.
bool buildArt(const std::filesystem::path& root, std::vector<GeneratedFile>& images,
              std::vector<std::string>& errors);

// `kestrel art [--check]` for the repository at `root`.
int runArt(const std::filesystem::path& root, bool check, std::ostream& out, std::ostream& err);

} // namespace assets
