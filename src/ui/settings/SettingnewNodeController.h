#pragma once

#include "platform/engine/NodeReader.h"

#include <string_view>

class SettingnewNode;

// Builds the settings panels of scene files ("reader": "SettingnewNodeReader") and opens the one
// built last.
class SettingnewNodeController : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "SettingnewNodeReader";

    static SettingnewNodeController* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;

    // Opens the panel built last; without one nothing happens.
    void playSettingNewAppear();
    SettingnewNode* getCurrentPanel() const;

private:
    friend class SettingnewNode;
    static void forget(const SettingnewNode* panel);
};
