#pragma once

#include "platform/jni/JniTypes.h"

#include <functional>
#include <string>

// The JNI layer under the socket session: the static methods of the platform's socket client
// "com/varnholt/network/Client" and the receiver of its inbound messages. Stateless apart from the
// one registered receiver. A method the shell lacks is skipped silently.
class SocketNetworkBridge {
public:
    using PacketCallback = std::function<void(const std::string& packet)>;

    // Makes `callback` the receiver of every inbound message, replacing the previous one. The
    // answer identifies this registration for releaseReceiver.
    static unsigned connectSocket(PacketCallback callback);
    // Drops the receiver if it is still the one that `registration` installed.
    static void releaseReceiver(unsigned registration);

    // Asks the client to connect and send the authentication message first.
    static void connectSocketAndroid(const std::string& authPacket);
    static void writePacket(const std::string& packet);
    // False when the client cannot be asked.
    static bool isSocketConnected();
};

// Called by the platform's socket client on its reading thread.
extern "C" {
// Once per inbound message; dropped when no receiver is registered.
void Java_com_varnholt_network_Client_sendPacketFromNative(JNIEnv* env, jclass clazz, jstring packet);
// On connect (true) and on loss (false); goes to the connection watch.
void Java_com_varnholt_network_Client_socketConnected(JNIEnv* env, jclass clazz, jboolean connected);
}
