/*
 * Marks a seat as left by its opponent, with the name in the text and an animation chosen by
 * position. A position outside 2 to 4 or a missing seat calls complete at once, so the message
 * does not stay open.
 */
#include "scenes/table/OpponentLeaving.h"

#include "platform/engine/Log.h"
#include "scenes/table/TableNodes.h"

using engine::Node;

OpponentLeaving::OpponentLeaving(Node* root, std::function<void()> complete)
    : root(root), complete(std::move(complete)) {}

void OpponentLeaving::onOpponentLeft(int tablePosition, const std::string& name) {
    if (tablePosition < 2 || tablePosition > 4) {
        engine::log("table: an opponent left from table position " + std::to_string(tablePosition) + "; ignored");
        complete();
        return;
    }
    Node* seat = tablenodes::find(root, std::string(_names.seatPrefix) + std::to_string(tablePosition));
    if (!seat) {
        complete();
        return;
    }
    if (Node* win = seat->getChildByName(_names.win))
        win->setVisible(false);
    tablenodes::setText(seat, _names.leftText, name + std::string(_names.leftTheRoom));
    // complete is handed over with the animation; calling it here as well would report the message
    // twice.
    tablenodes::playOnce(seat, std::string(_names.opponentFile),
                         std::string(_names.opponentLeft) + std::to_string(tablePosition), complete);
}
