#pragma once

#include "platform/engine/NodeReader.h"

#include <string_view>

class InviteFriend;

// Builds the invite panels of scene files ("reader": "InviteFriendReader") and opens the one
// built last.
class InviteFriendController : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "InviteFriendReader";

    static InviteFriendController* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;

    // Opens the panel built last; without one nothing happens.
    void showInviteFriend();
    InviteFriend* getCurrentPanel() const;

private:
    friend class InviteFriend;
    static void forget(const InviteFriend* panel);
};
