#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace refserver {

// Milliseconds on the server's clock. Every timer of the tables (turns, the seat wait, the
// next-hand countdown, the reconnect grace) reads this clock, so tests step it instead of sleeping.
using Millis = std::int64_t;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Millis now() const = 0;
};

class SteadyClock final : public Clock {
public:
    Millis now() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

// Moves only when told to; safe to advance from a test thread while the server reads it.
class ManualClock final : public Clock {
public:
    Millis now() const override { return now_.load(); }
    void advance(Millis by) { now_ += by; }

private:
    std::atomic<Millis> now_{1'000'000};
};

} // namespace refserver
