/*
 * Declares the scene-file hook that creates endless spinners, reached through one shared instance.
 */
#pragma once

#include "platform/engine/NodeReader.h"

#include <string_view>

// Builds the spinners of scene files.
class LoaderProgressInfiniteReader : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "LoaderProgressInfiniteReader";

    static LoaderProgressInfiniteReader* getInstance();
    // Destroys the shared reader, so pointers from getInstance must not be used afterwards.
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;
};
