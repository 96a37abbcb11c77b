#pragma once

#include "scenes/table/EndOfHand.h"
#include "scenes/table/OpponentLeaving.h"
#include "scenes/table/OpponentPictures.h"
#include "scenes/table/SpreadBoxes.h"
#include "scenes/table/TableAlerts.h"
#include "scenes/table/TableChat.h"
#include "scenes/table/TableLeaving.h"
#include "scenes/table/TableRestore.h"

class GameScene;

// The table's parts for the spread boxes, the end of a hand, chat, leaving, alerts, the
// opponents' pictures and leaving, and the restore, wired to the scene they serve: each part's
// listener is answered here from the scene's state and its other parts, and the buttons these
// parts own are registered with the scene's one button handler. Built when the scene has its
// scene file, so the parts find their nodes.
class TableParts : public SpreadBoxes::Listener,
                   public EndOfHand::Listener,
                   public TableChat::Listener,
                   public TableLeaving::Listener {
public:
    explicit TableParts(GameScene& scene);

    SpreadBoxes& spreadBoxes() { return boxes; }
    EndOfHand& endOfHand() { return end; }
    TableChat& chat() { return chat_; }
    TableLeaving& leaving() { return leaving_; }
    TableAlerts& alerts() { return alerts_; }
    OpponentPictures& pictures() { return pictures_; }
    OpponentLeaving& opponentLeaving() { return opponentLeaving_; }
    TableRestore& restore() { return restore_; }

    // SpreadBoxes::Listener, EndOfHand::Listener, TableChat::Listener, TableLeaving::Listener
    GameControllerInterface* controller() override;
    GameState* gameState() override;
    void completeMessage() override;
    void handEndShown() override;
    engine::Node* playerCardLayout() override;
    engine::Node* opponentCardLayout(int tablePosition) override;
    void detachFromHand(engine::Node* card) override;
    engine::RefPtr<engine::Node> takeOpponentFanCard(int tablePosition) override;
    void rearrangeOpponentFan(int tablePosition) override;
    void setCardFace(engine::Node* card, const Card& face) override;
    void addCardTouch(engine::Node* card) override;
    void handChanged() override;
    bool handIsEmpty() override;
    void knock() override;
    void checkSpreadAndHit() override;
    void boxesChanged() override;
    std::vector<engine::Node*> handCards() override;
    std::vector<engine::Node*> opponentCards(int tablePosition) override;
    void removeHandTouches() override;
    void lockTurn() override;
    void stopBeep() override;
    void disableChat() override;
    void hideSpreadBoxCards() override;
    void wireButton(engine::Node* button) override;
    void refreshBalance() override;
    void restartGame() override;

private:
    void registerButtons();

    GameScene& scene;
    SpreadBoxes boxes;
    EndOfHand end;
    TableChat chat_;
    TableLeaving leaving_;
    TableAlerts alerts_;
    OpponentPictures pictures_;
    OpponentLeaving opponentLeaving_;
    TableRestore restore_;
};
