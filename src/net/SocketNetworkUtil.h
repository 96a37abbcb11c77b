#pragma once

#include <string>

// The library's side of the game socket: it registers the receiver of inbound messages, starts the
// connection with the authentication message, sends messages, answers the session messages
// (authentication, players online, chat, alerts, pause) and hands every table message to the
// packet queue. It keeps no connection state of its own: the platform client does.
//
// Sending works from any thread. receivePacket runs on the platform client's reading thread; what
// it changes in the player data on the main thread is handed over there, and the events it raises
// reach their listeners on the main thread.
class SocketNetworkUtil {
public:
    SocketNetworkUtil() = default;
    ~SocketNetworkUtil();
    SocketNetworkUtil(const SocketNetworkUtil&) = delete;
    SocketNetworkUtil& operator=(const SocketNetworkUtil&) = delete;

    // Registers receivePacket of this instance as the inbound receiver. The host text is not used:
    // the platform client chooses the endpoint.
    void connectSocket(const std::string& host);
    // Connects and authenticates with the player's identifier as the auth key.
    void authClient();

    void sendPacket(const std::string& packet);
    void sendGameSync(bool inGame);
    void sendPausePacket();
    bool isSocketConnected();

    // One inbound message text.
    void receivePacket(const std::string& packet);

private:
    void onAuthenticated(bool restore, int serverPlayerId);
    void onPauseAccepted();

    unsigned registration = 0;
};
