// The native side of the Java-hosted tests (class com.kestrel.jvmtest.Native): the reference
// server in this process, the game booted and playing on the engine's virtual clock, and the
// game's own calls into Java. Each step answers what went wrong, nothing when all is well.

#include "app/BootMonitor.h"
#include "app/GameApplication.h"
#include "core/DeploymentSettings.h"
#include "integration/ReferenceServerTable.h"
#include "net/ConnectionManager.h"
#include "net/NetQueueManager.h"
#include "net/SocketNetworkBridge.h"
#include "online/GamePacketHandler.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/Pump.h"
#include "platform/jni/EngineHelperJni.h"
#include "platform/jni/JniHelper.h"
#include "player/PlayerDataManager.h"
#include "player/PlayerUtil.h"
#include "refserver/RefServer.h"
#include "services/LpIosBridge.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using engine::JniHelper;

constexpr int STAKE = 100;
constexpr int FRAMES_PER_LOOK = 15;

// The same deals on every run, so the hand plays the same whatever the timing.
class SeededDealer final : public refserver::Dealer {
public:
    refserver::Cards freshDeck() override {
        refserver::Cards deck(refserver::kDeckSize);
        std::iota(deck.begin(), deck.end(), 1);
        shuffle(deck);
        return deck;
    }
    void shuffle(refserver::Cards& cards) override { std::shuffle(cards.begin(), cards.end(), random_); }

private:
    std::mt19937 random_{20261223};
};

refserver::ServerOptions serverOptions() {
    refserver::ServerOptions options = refserver::withQuickBots();
    options.hall.rules.restartMs = 300;
    return options;
}

// Diagnostic lines of the library, kept for the tests and still shown on standard error.
struct LogLines {
    std::mutex mutex;
    Texts lines;
};

LogLines& logLines() {
    static LogLines instance;
    return instance;
}

void captureLog() {
    engine::setLogSink([](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        auto& log = logLines();
        std::lock_guard lock(log.mutex);
        log.lines.emplace_back(line);
    });
}

// What one java run keeps between its steps.
struct Session {
    std::unique_ptr<refserver::RefServer> server;
    std::filesystem::path writable;
    std::unique_ptr<GameApplication> application;
    std::unique_ptr<BootMonitor> monitor;
    Texts bootLines;
    engine::testing::Pump pump;
    TablePlay play;
    std::vector<std::pair<int, int>> balancesAtDeals; // client, server

    // Runs the engine until `done`, bounded in real time; the virtual clock runs a few frames
    // ahead at each look, so animations do not pace the server's real-time bots.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::seconds timeout = std::chrono::seconds(30)) {
        return pump.waitFor(
            [&] {
                pump.advance(FRAMES_PER_LOOK * engine::testing::Pump::kFrameSeconds);
                return done();
            },
            timeout);
    }
};

Session& session() {
    static Session instance;
    return instance;
}

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}

jstring toJava(JNIEnv* env, const std::string& text) {
    return JniHelper::newStringUTF(env, text);
}

jobjectArray toJava(JNIEnv* env, const Texts& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    for (size_t i = 0; i < texts.size(); ++i) {
        jstring text = toJava(env, texts[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

std::string joined(const std::array<int, 6>& values) {
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}

std::string fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

extern "C" {

JNIEXPORT jintArray JNICALL Java_com_kestrel_jvmtest_Native_startServer(JNIEnv* env, jclass) {
    captureLog();
    auto& current = session();
    current.server =
        std::make_unique<refserver::RefServer>(serverOptions(), nullptr, std::make_unique<SeededDealer>());
    if (!current.server->start())
        return nullptr;
    current.writable =
        std::filesystem::temp_directory_path() / ("kestrel-jvm-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(current.writable);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(current.writable.string() + "/");
    files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
    DeploymentSettings settings;
    settings.useLocalServer(current.server->socketPort(), current.server->httpPort());
    DeploymentSettings::install(settings);
    const jint ports[] = {current.server->socketPort(), current.server->httpPort()};
    jintArray answer = env->NewIntArray(2);
    env->SetIntArrayRegion(answer, 0, 2, ports);
    return answer;
}

JNIEXPORT void JNICALL Java_com_kestrel_jvmtest_Native_stopServer(JNIEnv*, jclass) {
    auto& current = session();
    if (current.server)
        current.server->stop();
    std::error_code ignored;
    std::filesystem::remove_all(current.writable, ignored);
}

// Launch, loading scene, lobby and the socket session's answer.
JNIEXPORT jobjectArray JNICALL Java_com_kestrel_jvmtest_Native_bootToLobby(JNIEnv* env, jclass) {
    auto& current = session();
    current.monitor = std::make_unique<BootMonitor>([](const std::string& line) {
        std::fprintf(stderr, "boot: %s\n", line.c_str());
        session().bootLines.push_back(line);
    });
    current.application = std::make_unique<GameApplication>();
    current.application->applicationDidFinishLaunching();
    const auto& monitor = *current.monitor;
    current.runUntil([&] { return monitor.hasLobbyEntered() && !monitor.sessionEvent().empty(); });
    return toJava(env, current.bootLines);
}

// One whole hand at a table against the server's bots, to the deal of the next one, by the
// controller and a self-playing table; answers the failures.
JNIEXPORT jobjectArray JNICALL Java_com_kestrel_jvmtest_Native_playOneHand(JNIEnv* env, jclass) {
    auto& current = session();
    auto& play = current.play;
    auto* handler = GamePacketHandler::getInstance();
    auto* queue = players().getQueueManager();
    const std::string guid = players().getCurrentPlayerData()->getGuid();
    handler->setTableSceneFactory([&play] { return ReferenceServerTable::create(play); });
    play.onShown = [&current, guid](const std::string& call, const GameState&) {
        if (call.starts_with("showAllOpponents"))
            current.balancesAtDeals.emplace_back(players().getCurrentPlayerData()->getBalance(),
                                                 current.server->accounts().findByGuid(guid)->balance);
    };
    queue->stopProcessFromPlay();
    handler->onPlay(players().getCurrentPlayerData()->getLevelNumber(), STAKE);

    Texts failures;
    if (!current.runUntil([&] { return play.handsEnded >= 1 && play.deals >= 2; }, std::chrono::seconds(60)))
        failures.push_back("the hand did not end: " + std::to_string(play.calls.size()) + " calls, " +
                           std::to_string(play.handsEnded) + " ended, " + std::to_string(play.deals) +
                           " deals");
    std::fprintf(stderr, "hand: %zu table calls, %d turns of the player, %d hands ended, %d deals\n",
                 play.calls.size(), play.turns, play.handsEnded, play.deals);
    play.holdTurn = [] { return true; };
    // Every table message received so far is completed once a marker queued behind them is.
    queue->addPacketToQueue(R"({"PACKET_ID":999,"RESPONSE_CODE":0})");
    if (!current.runUntil([&] { return queue->getQueueSize() == 0; }))
        failures.push_back("a table message was never completed");
    if (play.overlaps != 0)
        failures.push_back(std::to_string(play.overlaps) + " messages shown over an unfinished one");
    if (play.timeouts != 0)
        failures.push_back(std::to_string(play.timeouts) + " turns of the player timed out");
    for (const char* step : {"playerTurnStart()", "startKnockProcess"})
        if (std::none_of(play.calls.begin(), play.calls.end(),
                         [&](const std::string& call) { return call.starts_with(step); }))
            failures.push_back(std::string("the table never saw ") + step);
    if (current.balancesAtDeals.size() < 2)
        failures.push_back("no second deal");
    for (const auto& [client, server] : current.balancesAtDeals)
        if (client != server)
            failures.push_back("balance " + std::to_string(client) + " at the client, " +
                               std::to_string(server) + " at the server");
    return toJava(env, failures);
}

// Every static method the game resolves, called once through the game's own code; answers each
// lookup as "class path|name|signature|found" or "...|missing".
JNIEXPORT jobjectArray JNICALL Java_com_kestrel_jvmtest_Native_exerciseEveryCall(JNIEnv* env, jclass) {
    std::mutex mutex;
    Texts lookups;
    JniHelper::setLookupObserver([&](const engine::JniLookup& lookup) {
        std::lock_guard lock(mutex);
        lookups.push_back(lookup.classPath + "|" + lookup.name + "|" + lookup.signature + "|" +
                          (lookup.found ? "found" : "missing"));
    });
    LpIosBridge::setUserId("guid");
    LpIosBridge::trackEvent("PLAY");
    LpIosBridge::trackEventWithParam("PLAY", "1");
    LpIosBridge::trackStateWithParam("LevelCompleted", "2");
    LpIosBridge::advanceState("state", "value");
    LpIosBridge::trackRoomIdMismatch("{}", 1, 2);
    LpIosBridge::getBuyIn();
    LpIosBridge::getUnlockLevels();
    LpIosBridge::applyLockLevels();
    LpIosBridge::getInitBalance();
    LpIosBridge::getFourHourBonus();
    LpIosBridge::getBetWeightage();
    LpIosBridge::getWinWeightage();
    LpIosBridge::getUserAndroidDeviceID();
    LpIosBridge::showInterstitialAd();
    LpIosBridge::showInterstitialGameAd();
    LpIosBridge::getMinimumLevelAds();
    LpIosBridge::getMinNoOfGameForAds();
    LpIosBridge::getInBetweenGameForAds();
    LpIosBridge::isFbAdDisplayed();
    LpIosBridge::onFbAdComplete(true);
    PlayerUtil::genrateGUID();
    engine::openURL("mailto:support@kestrel.test");
    // The connection watch's retry thread asks whether the app is in the foreground; the Java
    // side answers no, which ends the retry after one round.
    auto* connection = ConnectionManager::getInstance();
    connection->setRetryHooks({[] {}, [](std::chrono::seconds) {}});
    connection->onInternetConnected();
    connection->onNoSocketConnect();
    connection->doRetry();
    for (int i = 0; i < 500 && connection->isRetrying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SocketNetworkBridge::connectSocketAndroid("{}");
    SocketNetworkBridge::writePacket("{}");
    SocketNetworkBridge::isSocketConnected();
    JniHelper::setLookupObserver({});
    return toJava(env, lookups);
}

// Texts through the seam's conversions: Java to UTF-8 and back.
JNIEXPORT jstring JNICALL Java_com_kestrel_jvmtest_Native_echo(JNIEnv* env, jclass, jstring text) {
    return toJava(env, JniHelper::jstring2string(text));
}

// The UTF-8 bytes the library holds for a Java string.
JNIEXPORT jbyteArray JNICALL Java_com_kestrel_jvmtest_Native_utf8Of(JNIEnv* env, jclass, jstring text) {
    const std::string utf8 = JniHelper::jstring2string(text);
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(utf8.size()));
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()),
                            reinterpret_cast<const jbyte*>(utf8.data()));
    return bytes;
}

// The game's device identifier, read from Java, as UTF-8 bytes.
JNIEXPORT jbyteArray JNICALL Java_com_kestrel_jvmtest_Native_deviceIdUtf8(JNIEnv* env, jclass) {
    const std::string utf8 = LpIosBridge::getUserAndroidDeviceID();
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(utf8.size()));
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()),
                            reinterpret_cast<const jbyte*>(utf8.data()));
    return bytes;
}

// The game reports an event made of these UTF-8 bytes.
JNIEXPORT void JNICALL Java_com_kestrel_jvmtest_Native_trackEventUtf8(JNIEnv* env, jclass, jbyteArray bytes) {
    std::string utf8(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()), reinterpret_cast<jbyte*>(utf8.data()));
    LpIosBridge::trackEvent(utf8);
}

// The remote variables and identifiers as the game reads them, one "name=value" each.
JNIEXPORT jobjectArray JNICALL Java_com_kestrel_jvmtest_Native_answers(JNIEnv* env, jclass) {
    return toJava(
        env,
        Texts{
            "getBuyIn=" + joined(LpIosBridge::getBuyIn()),
            "getUnlockLevels=" + joined(LpIosBridge::getUnlockLevels()),
            std::string("applyLockLevels=") + (LpIosBridge::applyLockLevels() ? "true" : "false"),
            "getInitBalance=" + std::to_string(LpIosBridge::getInitBalance()),
            "getFourHourBonus=" + std::to_string(LpIosBridge::getFourHourBonus()),
            "getBetWeightage=" + fixed(LpIosBridge::getBetWeightage()),
            "getWinWeightage=" + fixed(LpIosBridge::getWinWeightage()),
            "getUserAndroidDeviceID=" + LpIosBridge::getUserAndroidDeviceID(),
            "getMinimumLevelAds=" + std::to_string(LpIosBridge::getMinimumLevelAds()),
            std::string("isFbAdDisplayed=") + (LpIosBridge::isFbAdDisplayed() ? "true" : "false"),
            "guidLength=" + std::to_string(PlayerUtil::genrateGUID().size()),
            std::string("isSocketConnected=") + (SocketNetworkBridge::isSocketConnected() ? "true" : "false"),
            std::string("openURL=") + (engine::openURL("sms:1") ? "true" : "false"),
        });
}

// Fire-and-forget calls the older shell lacks or has under another signature.
JNIEXPORT void JNICALL Java_com_kestrel_jvmtest_Native_reportEvents(JNIEnv*, jclass) {
    LpIosBridge::trackEvent("PLAY");
    LpIosBridge::trackStateWithParam("LevelCompleted", "2");
    LpIosBridge::setUserId("guid");
    LpIosBridge::showInterstitialAd();
}

// The initial balance read by `count` threads of the library's own, each attached on its call
// and detached when it ends.
JNIEXPORT jintArray JNICALL Java_com_kestrel_jvmtest_Native_initBalanceFromThreads(JNIEnv* env, jclass,
                                                                                   jint count) {
    std::vector<jint> answers(static_cast<size_t>(std::max(count, 0)));
    std::vector<std::thread> threads;
    for (auto& answer : answers)
        threads.emplace_back([&answer] {
            for (int i = 0; i < 50; ++i)
                answer = LpIosBridge::getInitBalance();
        });
    for (auto& thread : threads)
        thread.join();
    jintArray array = env->NewIntArray(static_cast<jsize>(answers.size()));
    env->SetIntArrayRegion(array, 0, static_cast<jsize>(answers.size()), answers.data());
    return array;
}

// Many calls inside one native frame: a local reference left behind by any of them overflows
// the frame's capacity, which the JVM's JNI checks report.
JNIEXPORT void JNICALL Java_com_kestrel_jvmtest_Native_callManyTimes(JNIEnv*, jclass, jint times) {
    for (int i = 0; i < times; ++i) {
        LpIosBridge::trackEvent("PLAY");
        LpIosBridge::trackRoomIdMismatch("{}", 1, 2);
        LpIosBridge::getBuyIn();
        LpIosBridge::getUserAndroidDeviceID();
        PlayerUtil::genrateGUID();
        engine::openURL("mailto:support@kestrel.test");
    }
}

JNIEXPORT jobjectArray JNICALL Java_com_kestrel_jvmtest_Native_logLines(JNIEnv* env, jclass) {
    auto& log = logLines();
    std::lock_guard lock(log.mutex);
    return toJava(env, log.lines);
}

JNIEXPORT void JNICALL Java_com_kestrel_jvmtest_Native_captureLog(JNIEnv*, jclass) {
    captureLog();
}

} // extern "C"
