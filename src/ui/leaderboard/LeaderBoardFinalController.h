#pragma once

#include "platform/engine/NodeReader.h"

#include <string_view>

class LeaderBoardFinal;

// Builds the leaderboards of scene files ("reader": "LeaderBoardFinalReader") and opens the one
// built last.
class LeaderBoardFinalController : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "LeaderBoardFinalReader";

    static LeaderBoardFinalController* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;

    // Opens the leaderboard built last and asks the server for the leagues; without one nothing
    // happens.
    void playLeaderboard();
    LeaderBoardFinal* getCurrentPanel() const;

private:
    friend class LeaderBoardFinal;
    static void forget(const LeaderBoardFinal* panel);
};
