#pragma once

#include <functional>
#include <string>

class GameScene;
class LobbyScene;
namespace engine {
class Node;
class Scene;
} // namespace engine

// The player of `kestrel play`: looks at the screen and the table it shows and taps, as a person
// would. In the lobby it taps "PlayNow" and then the bet; at the table it draws (the open card
// when it completes a meld, else from the stock), taps the spread and hit buttons whenever they
// are offered, and discards its highest deadwood card with a double tap. An emptied hand knocks
// by itself. It never calls the controller: every move is a tap on a node.
class PlayTable {
public:
    using Say = std::function<void(const std::string& event, const std::string& text)>;

    PlayTable(int betIndex, Say say) : betIndex_(betIndex), say_(std::move(say)) {}

    // Once a frame, with the running scene; answers whether it tapped.
    bool act(engine::Scene* running, double now);
    // Taps the back button and confirms leaving, once the table is quiet; answers whether it tapped.
    bool leave(engine::Scene* running, double now);

    bool seated() const { return seated_; }
    // The lobby layer of a running scene, or null.
    static LobbyScene* lobbyOf(engine::Scene* running);

private:
    bool actInLobby(LobbyScene* lobby, double now);
    bool actAtTable(GameScene& table, double now);
    bool tapIfShown(engine::Node* node, const std::string& what);
    bool draw(GameScene& table);
    bool discard(GameScene& table);

    const int betIndex_;
    Say say_;
    bool seated_ = false;
    // A tap waits this long on the library's clock for the screen to answer before the next one.
    double nextTapAt_ = 0;
};
