#pragma once

#include "platform/engine/NodeReader.h"

#include <string_view>

class MyprofileNode;

// Builds the profile panels of scene files ("reader": "MyprofileNodeReader") and opens the one
// built last.
class MyprofileNodeController : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "MyprofileNodeReader";

    static MyprofileNodeController* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;

    // Opens the panel built last; without one nothing happens.
    void showMyProfile();
    MyprofileNode* getCurrentPanel() const;

private:
    friend class MyprofileNode;
    static void forget(const MyprofileNode* panel);
};
