#pragma once

#include "platform/engine/NodeReader.h"

#include <string_view>

class BalanceNode;

// Builds the balance panels of scene files and is the one way game code changes the chip balance:
// the stored value changes with or without a panel, and the panel built last counts along.
class BalanceNodeReader : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "BalanceNodeReader";

    static BalanceNodeReader* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;
    BalanceNode* currentInstance() const { return current_; }

    // The stored balance.
    int getBalance() const;
    // Counts the label up (down) from the present balance, then changes the stored balance by n
    // and saves the player data. No lower bound: callers check.
    void increaseBalance(int amount);
    void decreaseBalance(int amount);
    // The stored part alone.
    void updateStorageBalance(int amount);
    void decreaseStorageBalance(int amount);
    // One count step of the panel toward the stored balance.
    void updateUI();

private:
    friend class BalanceNode;
    static void forget(const BalanceNode* node);

    BalanceNode* current_ = nullptr;
};
