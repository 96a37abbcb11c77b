#pragma once

#include "platform/engine/NodeReader.h"

#include <functional>
#include <string_view>

class LoaderProgress;

// Builds the loading bars of scene files and drives the last one built.
class LoaderProgressReader : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "LoaderProgressReader";

    static LoaderProgressReader* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;
    LoaderProgress* getCurrentBar() const { return currentBar_; }

    // Advances the last bar built by `portion` percent; `done` runs when it is full. Without a
    // bar there is nothing to wait for, and `done` runs at once.
    void runProgressBar(int portion, std::function<void()> done);

private:
    friend class LoaderProgress;
    // A bar going away.
    static void forget(const LoaderProgress* bar);

    LoaderProgress* currentBar_ = nullptr;
};
