#pragma once

#include "platform/engine/NodeReader.h"

#include <functional>
#include <string>
#include <string_view>

class PlayerNode;

// Builds the player panels of scene files and drives the one built last (`_currentInstance2`).
class PlayerNodeController : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "PlayerNodeReader";

    static PlayerNodeController* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;

    // Each does nothing without a panel.
    void setNameValue();
    // On the main thread, whatever thread asks.
    void setImage(const std::string& name);
    void setPicSdk();
    PlayerNode* currentInstance() const;

    // How a tap on the panel opens the profile panel; the profile panel installs it.
    static void setProfileOpener(std::function<void()> opener);
    static void openProfile();

private:
    friend class PlayerNode;
    static void forget(const PlayerNode* node);
};
