#pragma once

#include <rapidjson/document.h>

#include <string>

namespace assets {

// Writes a JSON value the way the committed asset files are laid out, so regenerated files diff
// cleanly: members in their stored order, two spaces of indent, and a small array or object (no
// deeper than two levels, fitting in 100 columns) on one line, as in `[1334, 750]` or
// `{ "frame": 0, "value": 255 }`. Ends with a newline.
std::string prettyJson(const rapidjson::Value& value);

} // namespace assets
