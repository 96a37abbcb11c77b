#pragma once

#include "platform/engine/NodeReader.h"

#include <string_view>

class BuyScreen;

// Builds the buy screens of scene files and opens the one built last, from wherever the player
// asks for chips (lobby, balance panel, table, the service's buy offer).
class BuyScreenController : public engine::NodeReader {
public:
    static constexpr std::string_view NAME = "BuyScreenReader";

    // The first call also makes the service's buy offer open the buy screen.
    static BuyScreenController* getInstance();
    static void purge();

    engine::RefPtr<engine::Node> createNodeWithSceneFile(const engine::CustomNodeInfo& info) override;

    // Shows the screen built last; without one, nothing happens.
    void showBuyScreen();
    BuyScreen* currentInstance() const;

private:
    friend class BuyScreen;
    static void forget(const BuyScreen* screen);
};
