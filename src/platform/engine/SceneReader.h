#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"
#include "platform/engine/NodeReader.h"
#include "platform/engine/WidgetCallBackHandlerProtocol.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Builds node trees and timelines from the project's JSON scene files (res/README.md describes
// the format). Files are found through FileUtils' search paths and parsed once until the cache is
// purged. A file that is missing or malformed gives one diagnostic line naming the file and the
// node, and an empty result; it never throws.
class SceneReader {
public:
    using ReaderFactory = std::function<NodeReader*()>;

    // Null when the file is missing or malformed.
    static RefPtr<Node> createNode(const std::string& file);
    // Binds the widgets' callback names through `handler` (a custom node that is itself a handler
    // binds the callbacks below it).
    static RefPtr<Node> createNode(const std::string& file, WidgetCallBackHandlerProtocol* handler);
    // Null when the file is missing or malformed; a file without a timeline gives an empty one.
    static RefPtr<ActionTimeline> createTimeline(const std::string& file);

    // Custom nodes name their reader's class in the file ("reader": "LoaderProgressReader").
    static void registerReader(const std::string& className, ReaderFactory factory);
    static void purgeCache();
};

} // namespace engine
