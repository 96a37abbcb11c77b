/*
 * Turns connections into players and players into seats, and hands each request to the table it
 * belongs to. A connection starts without a player, authentication binds it to an account, and
 * from then on its requests act for that player. While a session is bound, the player's presence
 * entry names that same connection, and both sides change together. Tables are owned here and talk
 * back through the host methods at the end, which may change or erase presence entries while a
 * table method is still running. Tables without humans are swept only after the table calls have
 * returned.
 */
#include "refserver/Hall.h"

#include "refserver/Packet.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace refserver {
namespace {

// The packet that answers each request, so that a refusal arrives under the id the client expects.
constexpr std::array<std::pair<RequestCode, PacketId>, 11> kAnswers = {{
    {RequestCode::Auth, PacketId::AuthAccepted},
    {RequestCode::Play, PacketId::PlayAccepted},
    {RequestCode::Fetch, PacketId::OwnFetch},
    {RequestCode::Discard, PacketId::OwnDiscard},
    {RequestCode::Leave, PacketId::Left},
    {RequestCode::Knock, PacketId::OwnKnock},
    {RequestCode::GameSync, PacketId::GameSync},
    {RequestCode::Pause, PacketId::Pause},
    {RequestCode::Spread, PacketId::OwnSpread},
    {RequestCode::Hit, PacketId::OwnHit},
    {RequestCode::Chat, PacketId::Chat},
}};

// Only numbers listed in the answer table become a request code, so the later switches and casts
// never see an unlisted value.
std::optional<RequestCode> knownCode(std::optional<int> code) {
    if (!code)
        return std::nullopt;
    for (auto [request, answer] : kAnswers)
        if (static_cast<int>(request) == *code)
            return request;
    return std::nullopt;
}

// The fallback is not reached for codes that came through knownCode, because both search the same
// table.
PacketId answerTo(RequestCode code) {
    for (auto [request, answer] : kAnswers)
        if (request == code)
            return answer;
    return PacketId::Unknown;
}

} // namespace

Hall::Hall(Transport& transport, AccountStore& accounts, Dealer& dealer, const Clock& clock,
           const HallSettings& settings)
    : transport_(transport), accounts_(accounts), dealer_(dealer), clock_(clock), settings_(settings) {}

Hall::~Hall() = default;

void Hall::onOpen(ConnectionId connection) {
    sessions_[connection] = std::nullopt;
}

void Hall::onClose(ConnectionId connection) {
    auto session = sessions_.find(connection);
    if (session == sessions_.end())
        return;
    // Copied out because the next line destroys the session entry it is read from.
    const auto player = session->second;
    sessions_.erase(session);
    if (!player)
        return;
    auto presence = players_.find(*player);
    // After a second login the presence already names the newer connection, so the late close of
    // an older one must not touch the seat.
    if (presence == players_.end() || presence->second.connection != connection)
        return;
    // Cleared before any table call: messages sent during the removal then skip the closed
    // connection, and released sees an absent player and erases the entry. The iterator must not
    // be used after such a removal.
    presence->second.connection = 0;
    Table* table = tableOf(*player);
    if (table == nullptr) {
        players_.erase(presence);
        return;
    }
    // A table still waiting for players lets the seat go at once; a table that has dealt keeps
    // it for the grace period, and the turns of the absent player time out meanwhile.
    if (table->isWaitingForPlayers()) {
        table->remove(*player);
        sweepTables();
        return;
    }
    // With the default grace of 60000 ms, a drop at 1000000 is due at 1060000; tick then gives up
    // the seat unless a login has cleared the deadline.
    presence->second.graceEnds = clock_.now() + settings_.reconnectGraceMs;
}

void Hall::onRequest(ConnectionId connection, const Request& request) {
    const auto code = knownCode(request.code);
    if (!code) {
        refuse(connection, PacketId::Unknown, Refusal::BadRequest);
        return;
    }
    // Authentication comes before the session check, since it is the one request a connection
    // without a player may make.
    if (*code == RequestCode::Auth) {
        authenticate(connection, request);
        return;
    }
    const auto session = sessions_.find(connection);
    if (session == sessions_.end() || !session->second) {
        refuse(connection, answerTo(*code), Refusal::NotAuthenticated);
        return;
    }
    const PlayerId player = *session->second;
    switch (*code) {
    case RequestCode::GameSync:
        gameSync(player);
        break;
    case RequestCode::Pause:
        pause(player);
        break;
    case RequestCode::Play:
        // Play as a text asks for a first seat; the same code as a number asks to change the
        // opponent.
        play(player, request, !request.codeIsText);
        break;
    case RequestCode::Leave:
        leave(player, request);
        break;
    default:
        if (auto refusal = tableRequest(player, request); refusal != Refusal::None)
            refuse(connection, answerTo(*code), refusal);
        break;
    }
    // Runs once the handlers are done with their table pointers, since a sweep destroys tables
    // that a leave or a change of opponent has emptied.
    sweepTables();
}

void Hall::authenticate(ConnectionId connection, const Request& request) {
    // A missing key is answered like an unknown one, and a failed login leaves an existing session
    // as it was.
    const auto account = request.authKey ? accounts_.findByGuid(*request.authKey) : std::nullopt;
    if (!account) {
        refuse(connection, PacketId::AuthAccepted, Refusal::UnknownPlayer);
        return;
    }
    // A connection that logs in as somebody else first drops its former player as if it had
    // closed. That erases the session too, and it is written anew below.
    if (auto session = sessions_.find(connection);
        session != sessions_.end() && session->second && *session->second != account->id)
        onClose(connection);
    const PlayerId player = account->id;
    // A second login replaces the first connection, which counts as dropped.
    if (auto previous = players_.find(player); previous != players_.end() &&
                                               previous->second.connection != 0 &&
                                               previous->second.connection != connection) {
        const ConnectionId dropped = previous->second.connection;
        // The hall forgets the old connection before the transport closes it, so a close reported
        // for it afterwards finds no session and does nothing.
        onClose(dropped);
        transport_.close(dropped);
    }
    // Looked up again by key because onClose may have erased the entry found above; a player whose
    // seat survived gets the old entry back, room included.
    auto& presence = players_[player];
    presence.connection = connection;
    presence.graceEnds.reset();
    // Bound before the online count is taken, so the count sent below includes this player.
    sessions_[connection] = player;
    const Table* table = tableOf(player);
    transport_.send(connection, Packet(PacketId::AuthAccepted)
                                    .add(key::PLAYER_ID, player)
                                    .add(key::RESTORE, table != nullptr && !table->isWaitingForPlayers())
                                    .line());
    transport_.send(connection,
                    Packet(PacketId::OnlinePlayers).add(key::ONLINE_PLAYERS, onlinePlayers()).line());
}

void Hall::gameSync(PlayerId player) {
    if (Table* table = tableOf(player)) {
        send(player, table->syncPacket());
        return;
    }
    // Without a table the client still gets a complete answer: nothing to restore, room state 0
    // and an empty position list.
    Packet packet(PacketId::GameSync);
    packet.add(key::RESTORE, false).add(key::ROOM_STATE, 0).key(key::POSITION_LIST);
    packet.writer().StartArray();
    packet.writer().EndArray();
    send(player, packet.line());
}

// Changes nothing in the hall; it only reports whether the player is in a running hand. The
// refusal goes out without the message text that refuse adds.
void Hall::pause(PlayerId player) {
    Table* table = tableOf(player);
    const bool running = table != nullptr && table->isInHand(player);
    send(player, Packet(PacketId::Pause, running ? Refusal::None : Refusal::NoRunningHand).line());
}

void Hall::play(PlayerId player, const Request& request, bool changeOpponent) {
    const ConnectionId connection = players_[player].connection;
    // Copied now because released sets the stored room to 0 when the player is taken off the old
    // table, and the number is still needed to avoid that table.
    const int room = players_[player].room;
    if (!request.buyIn || *request.buyIn <= 0) {
        refuse(connection, PacketId::PlayAccepted, Refusal::BadRequest);
        return;
    }
    // A change of opponent must name the room the player sits in: from room 7 only 7 passes, and
    // an unseated player, whose room is 0, is refused even when sending 0.
    if (changeOpponent && (!request.roomId || *request.roomId != room || room == 0)) {
        refuse(connection, PacketId::PlayAccepted, Refusal::WrongRoom);
        return;
    }
    if (!changeOpponent && room != 0) {
        refuse(connection, PacketId::PlayAccepted, Refusal::AlreadySeated);
        return;
    }
    const auto account = accounts_.findById(player);
    // Only a check, nothing is debited here; tables take stakes through takeStake. It runs before
    // the old seat is given up, so a refused player keeps it.
    if (!account || !accounts_.canPay(player, *request.buyIn)) {
        refuse(connection, PacketId::PlayAccepted, Refusal::InsufficientBalance);
        return;
    }
    if (changeOpponent)
        tableOf(player)->remove(player);
    // Sent before seating, so the acceptance reaches the client ahead of whatever the table sends
    // while it seats the player.
    send(player, Packet(PacketId::PlayAccepted).line());
    Table* table = findTableFor(*request.buyIn, changeOpponent ? room : 0);
    // Recorded before seating, so that tableOf already finds the table if seating leads back into
    // the hall.
    players_[player].room = table->roomId();
    // The change of opponent always sends level 1, so only a play request tells the level.
    const int level = changeOpponent ? account->level : request.level.value_or(account->level);
    table->seat({player, account->nick, level, account->picture});
}

void Hall::leave(PlayerId player, const Request& request) {
    Table* table = tableOf(player);
    if (table == nullptr || !request.roomId || *request.roomId != table->roomId()) {
        refuse(players_[player].connection, PacketId::Left, Refusal::WrongRoom);
        return;
    }
    // The presence entry survives this because the player is still connected, so the answer below
    // can still be delivered.
    table->remove(player);
    send(player, Packet(PacketId::Left).add(key::ROOM_ID, *request.roomId).line());
}

Refusal Hall::tableRequest(PlayerId player, const Request& request) {
    Table* table = tableOf(player);
    // A request must name the current room, so one that was meant for a table the player has since
    // left cannot act on the new one.
    if (table == nullptr || !request.roomId || *request.roomId != table->roomId())
        return Refusal::WrongRoom;
    switch (static_cast<RequestCode>(*request.code)) {
    case RequestCode::Fetch:
        return request.deckType ? table->fetch(player, *request.deckType) : Refusal::BadRequest;
    case RequestCode::Discard:
        return request.discardedCard ? table->discard(player, *request.discardedCard) : Refusal::BadRequest;
    case RequestCode::Spread:
    case RequestCode::Hit: {
        // A missing list and a malformed one both end as no list and are refused before the table
        // sees them.
        const auto cards = request.cards ? parseCardList(*request.cards) : std::nullopt;
        if (!cards || !request.box)
            return Refusal::BadRequest;
        return *request.code == static_cast<int>(RequestCode::Spread)
                   ? table->spread(player, *cards, *request.box)
                   : table->hit(player, *cards, *request.box);
    }
    case RequestCode::Knock:
        return table->knock(player);
    case RequestCode::Chat:
        return request.chatCode ? table->chat(player, *request.chatCode) : Refusal::BadRequest;
    default:
        return Refusal::BadRequest;
    }
}

// Picks the fullest open table with exactly this stake. Rooms are visited in ascending order and
// only a higher count replaces the choice, so of rooms 2 and 5 with one player each, room 2 wins.
// Room numbers start at 1, so avoiding room 0 excludes nothing.
Table* Hall::findTableFor(int stake, int avoidRoom) {
    Table* best = nullptr;
    for (auto& [room, table] : tables_) {
        if (room == avoidRoom || table->stake() != stake || !table->acceptsPlayers())
            continue;
        if (best == nullptr || table->playerCount() > best->playerCount())
            best = table.get();
    }
    if (best != nullptr)
        return best;
    const int room = nextRoom_++;
    auto& table = tables_[room];
    // The cast has to happen here: TableHost is a private base, and make_unique could not convert
    // the hall to it from outside the class. The new table is empty, so it must get its player
    // before the next sweep.
    table = std::make_unique<Table>(room, stake, settings_.rules, static_cast<TableHost&>(*this), dealer_,
                                    clock_);
    return table.get();
}

Table* Hall::tableOf(PlayerId player) {
    auto presence = players_.find(player);
    if (presence == players_.end() || presence->second.room == 0)
        return nullptr;
    auto table = tables_.find(presence->second.room);
    return table == tables_.end() ? nullptr : table->second.get();
}

// Connection 0 stands for a disconnected player, who gets no answer.
void Hall::refuse(ConnectionId connection, PacketId answer, Refusal refusal) {
    if (connection == 0)
        return;
    transport_.send(connection, Packet(answer, refusal).add(key::MESSAGE, describe(refusal)).line());
}

// Destroys tables, so no Table pointer obtained earlier may be used after it and it must not run
// from inside a table's own method.
void Hall::sweepTables() {
    std::erase_if(tables_, [](const auto& entry) { return !entry.second->hasHumans(); });
}

void Hall::tick() {
    const Millis now = clock_.now();
    // Collected first, because removing a player can erase entries from the map being walked.
    std::vector<PlayerId> expired;
    for (const auto& [player, presence] : players_)
        if (presence.connection == 0 && presence.graceEnds && *presence.graceEnds <= now)
            expired.push_back(player);
    for (PlayerId player : expired) {
        if (Table* table = tableOf(player))
            table->remove(player);
        // Erased by key rather than by iterator, since released may already have removed the
        // entry.
        players_.erase(player);
    }
    // Deadlines are read only after the expired players are gone, so they reflect those removals;
    // each room is then looked up again before its timer runs.
    std::vector<int> rooms;
    for (const auto& [room, table] : tables_)
        if (table->deadline() && *table->deadline() <= now)
            rooms.push_back(room);
    for (int room : rooms)
        if (auto table = tables_.find(room); table != tables_.end())
            table->second->tick();
    sweepTables();
}

// The earliest of all table deadlines and the grace ends of absent players: 5000 and 3000 give
// 3000. Nothing pending gives no value.
std::optional<Millis> Hall::nextDeadline() const {
    std::optional<Millis> next;
    auto consider = [&](std::optional<Millis> deadline) {
        if (deadline && (!next || *deadline < *next))
            next = deadline;
    };
    for (const auto& [room, table] : tables_)
        consider(table->deadline());
    for (const auto& [player, presence] : players_)
        if (presence.connection == 0)
            consider(presence.graceEnds);
    return next;
}

void Hall::abandonHands() {
    for (auto& [room, table] : tables_)
        table->abandonHand();
}

// Counts authenticated connections, so players absent within their grace period are not included.
int Hall::onlinePlayers() const {
    return static_cast<int>(std::count_if(sessions_.begin(), sessions_.end(),
                                          [](const auto& entry) { return entry.second.has_value(); }));
}

// Messages to ids without a presence entry, or to absent players, are dropped silently; a
// returning player catches up through game sync.
void Hall::send(PlayerId player, const std::string& line) {
    auto presence = players_.find(player);
    if (presence != players_.end() && presence->second.connection != 0)
        transport_.send(presence->second.connection, line);
}

// Negative ids have no account behind them: they can pay any stake, and taking, settling or
// refunding one leaves the account store untouched.
bool Hall::canPay(PlayerId player, int stake) {
    return player < 0 || accounts_.canPay(player, stake);
}

bool Hall::takeStake(PlayerId player, int stake) {
    return player < 0 || accounts_.debit(player, stake);
}

void Hall::settle(PlayerId player, int stake, int amount) {
    if (player > 0)
        accounts_.recordHand(player, stake, amount);
}

void Hall::refund(PlayerId player, int stake) {
    if (player > 0)
        accounts_.credit(player, stake);
}

// A connected player stays known with room 0 and may play again; an absent one has nothing left to
// come back to and is forgotten.
void Hall::released(PlayerId player) {
    auto presence = players_.find(player);
    if (presence == players_.end())
        return;
    presence->second.room = 0;
    if (presence->second.connection == 0)
        players_.erase(presence);
}

} // namespace refserver
