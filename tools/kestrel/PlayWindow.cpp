/*
 * Runs real-time frames until the window closes or the director ends, writing the transcript
 * between frames, and returns 0 then, or 1 as soon as the registration outcome is neither empty
 * nor accepted.
 */
#include "FrameClock.h"
#include "PlayModes.h"
#include "PlayTranscript.h"
#include "app/BootMonitor.h"
#include "net/NetQueueManager.h"
#include "platform/engine/Director.h"
#include "platform/shell/DesktopWindow.h"
#include "player/PlayerDataManager.h"
#include "scenes/table/GameScene.h"

#include <cstdio>

// The person plays: the window's mouse and keys are the only input, the frames run in real time.
int playInWindow(shell::DesktopWindow& window, PlayTranscript& transcript, const BootMonitor& monitor) {
    auto* director = engine::Director::getInstance();
    FrameClock clock(true);
    while (window.pollEvents() && !director->hasEnded()) {
        clock.frame();
        // The hold is scoped to this if, so it lasts through the flush; when none is given, the
        // arrived lines wait for a later frame.
        if (const auto hold = PlayerDataManager::getInstance()->getQueueManager()->holdWhileIdle()) {
            auto* table = dynamic_cast<GameScene*>(director->getRunningScene());
            transcript.flush(table ? table->gameState() : nullptr);
        }
        if (monitor.registrationOutcome() != "" && monitor.registrationOutcome() != "accepted") {
            std::fprintf(stderr, "kestrel play: registration %s\n", monitor.registrationOutcome().c_str());
            return 1;
        }
    }
    return 0;
}
