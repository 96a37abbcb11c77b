#pragma once

#include "platform/engine/NodeReader.h"

#include <string_view>

class HelpNew;

// Builds the help panels of scene files ("reader": "HelpNewReader") and opens the one built last.
class HelpNewController : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "HelpNewReader";

    static HelpNewController* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;

    // Opens the panel built last; without one nothing happens.
    void showHelp();
    HelpNew* getCurrentPanel() const;

private:
    friend class HelpNew;
    static void forget(const HelpNew* panel);
};
