/*
 * Passes text between C++ and the static methods of the Java socket client. Outbound calls look
 * their method up through JniHelper each time; the exported functions at the end bring messages to
 * the registered callback and connection changes to ConnectionManager. The receiver record is
 * shared between threads, and its mutex is held while the callback pointer is read or replaced,
 * not while the callback runs.
 */
#include "net/SocketNetworkBridge.h"

#include "net/ConnectionManager.h"
#include "platform/jni/JniHelper.h"

#include <memory>
#include <mutex>

namespace {

// The exported function names below spell the same class path with underscores; the Java class and
// both places must change together.
constexpr const char* clientClass = "com/varnholt/network/Client";
constexpr const char* textArgument = "(Ljava/lang/String;)V";

// The registered receiver of inbound messages. Calls run on a copy of the pointer, so a new
// registration never pulls the callable out from under a message being delivered.
struct Receiver {
    std::mutex mutex;
    std::shared_ptr<const SocketNetworkBridge::PacketCallback> callback;
    unsigned registration = 0;
};

Receiver& receiver() {
    static Receiver instance;
    return instance;
}

std::shared_ptr<const SocketNetworkBridge::PacketCallback> callbackReceivePakcetAndroid() {
    std::lock_guard lock(receiver().mutex);
    return receiver().callback;
}

void callWithText(const char* method, const std::string& text) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, clientClass, method, textArgument))
        return;
    jstring argument = engine::JniHelper::newStringUTF(info.env, text);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, argument);
    // A native thread that does not return to Java keeps its local references, so they would pile
    // up with each message sent.
    info.env->DeleteLocalRef(argument);
}

} // namespace

unsigned SocketNetworkBridge::connectSocket(PacketCallback callback) {
    auto& current = receiver();
    std::lock_guard lock(current.mutex);
    current.callback = std::make_shared<const PacketCallback>(std::move(callback));
    // Incremented first, so the first registration is 1 and SocketNetworkUtil can use 0 for "not
    // registered".
    return ++current.registration;
}

void SocketNetworkBridge::releaseReceiver(unsigned registration) {
    auto& current = receiver();
    std::lock_guard lock(current.mutex);
    // If one owner got 1 and a later one 2, the first owner's release compares 2 with 1 and leaves
    // the newer callback in place.
    if (current.registration == registration)
        current.callback.reset();
}

void SocketNetworkBridge::connectSocketAndroid(const std::string& authPacket) {
    callWithText("connectSocket", authPacket);
}

void SocketNetworkBridge::writePacket(const std::string& packet) {
    callWithText("writePacket", packet);
}

bool SocketNetworkBridge::isSocketConnected() {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, clientClass, "isSocketConnected", "()Z"))
        return false;
    return info.env->CallStaticBooleanMethod(info.classID, info.methodID) == JNI_TRUE;
}

extern "C" void Java_com_varnholt_network_Client_sendPacketFromNative(JNIEnv*, jclass, jstring packet) {
    const auto callback = callbackReceivePakcetAndroid();
    // The second test covers an empty std::function, which would throw when called.
    if (callback && *callback)
        (*callback)(engine::JniHelper::jstring2string(packet));
}

extern "C" void Java_com_varnholt_network_Client_socketConnected(JNIEnv*, jclass, jboolean connected) {
    if (connected != JNI_FALSE)
        ConnectionManager::getInstance()->onSocketConnected();
    else
        ConnectionManager::getInstance()->onNoSocketConnect();
}
