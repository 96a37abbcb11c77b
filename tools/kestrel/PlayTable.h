#pragma once

#include <functional>
#include <string>

class GameScene;
class LobbyScene;
class PlayTranscript;
namespace engine {
class Node;
class Scene;
} // namespace engine

// The taps a player makes, each on the node a person would touch; every one answers false when
// the screen does not show its node or the node takes no touches now. The automatic player and
// the terminal's commands both tap through here.
namespace tabletaps {

// Taps the node's centre if it is on screen and takes touches.
bool tapIfShown(engine::Node* node);
bool playNow(LobbyScene& lobby);
bool bet(LobbyScene& lobby, int betIndex);
// The closed deck's top card, the open deck's top card, the shuffle button of an empty stock.
bool stock(GameScene& table);
bool openDeck(GameScene& table);
bool shuffle(GameScene& table);
// One tap on a card of the hand selects it; two discard it.
bool select(GameScene& table, int cardNumber);
bool discard(GameScene& table, int cardNumber);
bool spread(GameScene& table);
// The hit button over a row of spread boxes (1 to 3), and whether it is offered.
bool hit(GameScene& table, int row);
bool hitOffered(GameScene& table, int row);
bool sort(GameScene& table);
// Opens the chat and taps phrase 1 to 6.
bool chat(GameScene& table, int phrase);
bool back(GameScene& table);
bool confirmLeave(GameScene& table);
// The lobby button of the popup a balance below the stake brings up after a hand.
bool lobbyOutOfChips(GameScene& table);

} // namespace tabletaps

// The player of `kestrel play`: looks at the screen and the table it shows and taps, as a person
// would. In the lobby it taps "PlayNow" and then the bet; at the table it draws (the open card
// when it completes a meld, else from the stock), taps the spread and hit buttons whenever they
// are offered, and discards its highest deadwood card with a double tap. An emptied hand knocks
// by itself. It never calls the controller: every move is a tap on a node. A move the server must
// answer waits for the answer, as the transcript reads it, before the next one: what it plays
// then depends on the messages only, never on how fast they came.
class PlayTable {
public:
    using Say = std::function<void(const std::string& event, const std::string& text)>;
    static constexpr int HIT_ROWS = 3;

    PlayTable(int betIndex, const PlayTranscript& transcript, Say say)
        : betIndex_(betIndex), transcript_(transcript), say_(std::move(say)) {}

    // Once a frame, with the running scene; answers whether it tapped.
    bool act(engine::Scene* running, double now);
    // Taps the back button and confirms leaving, once the table is quiet; answers whether it tapped.
    bool leave(engine::Scene* running, double now);
    // In the lobby only: "PlayNow", then the bet.
    bool actInLobby(engine::Scene* running, double now);

    bool seated() const { return seated_; }
    // Until the last move's answer has been written, for a while on the library's clock: a move
    // the screen did not send is never answered.
    bool awaitingAnswer(double now) const;
    // The lobby layer of a running scene, or null.
    static LobbyScene* lobbyOf(engine::Scene* running);

private:
    bool actAtTable(GameScene& table, double now);
    bool said(bool tapped, const std::string& what);
    bool draw(GameScene& table);
    bool discard(GameScene& table);

    const int betIndex_;
    const PlayTranscript& transcript_;
    Say say_;
    // The answers written when the last move was sent, and how long the player waits for one more.
    int answersAtMove_ = -1;
    double answerWaitEnds_ = 0;
    bool seated_ = false;
    // A tap waits this long on the library's clock for the screen to answer before the next one.
    double nextTapAt_ = 0;
};
