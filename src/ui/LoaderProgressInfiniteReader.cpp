/*
 * Keeps one shared reader, built on first request, that answers the scene loader with new
 * spinners.
 */
#include "ui/LoaderProgressInfiniteReader.h"

#include "ui/LoaderProgressInfinite.h"

#include <memory>

namespace {

std::unique_ptr<LoaderProgressInfiniteReader>& instance() {
    static std::unique_ptr<LoaderProgressInfiniteReader> reader;
    return reader;
}

} // namespace

LoaderProgressInfiniteReader* LoaderProgressInfiniteReader::getInstance() {
    if (!instance())
        instance() = std::make_unique<LoaderProgressInfiniteReader>();
    return instance().get();
}

void LoaderProgressInfiniteReader::purge() {
    // A later getInstance builds a new reader.
    instance().reset();
}

engine::RefPtr<engine::Node>
LoaderProgressInfiniteReader::createNodeWithSceneFile(const engine::CustomNodeInfo&) {
    // The node's scene-file settings are ignored; a spinner loads its own file.
    return LoaderProgressInfinite::create();
}
