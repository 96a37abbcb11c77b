// Arrangement time per hand. Each hand's time is the fastest of its repeats, which removes
// scheduler noise; the counters give the median, the 99th percentile and the worst hand of each
// family.

#include "../tests/cards/LiteralArrangement.h"
#include "cards/CardSequence.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <numeric>
#include <random>

namespace {

using Hands = std::vector<CardList>;

Hands randomHands(std::size_t size, std::size_t count) {
    std::mt19937 random(size);
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 1);
    Hands hands;
    for (std::size_t i = 0; i < count; ++i) {
        std::shuffle(deck.begin(), deck.end(), random);
        hands.emplace_back(deck.begin(), deck.begin() + size);
    }
    return hands;
}

// Eleven cards out of all four suits of `ranks` neighbouring ranks: every rank is a set or a
// four of a kind and every suit a run, so the candidates overlap as much as a hand allows.
Hands denseHands(int ranks, std::size_t count) {
    std::mt19937 random(ranks);
    Hands hands;
    for (int lowest = 1; lowest + ranks - 1 <= 13; ++lowest) {
        std::vector<int> block;
        for (int suit = 0; suit < 4; ++suit)
            for (int rank = lowest; rank < lowest + ranks; ++rank)
                block.push_back(suit * 13 + rank);
        for (std::size_t i = 0; i < count; ++i) {
            std::shuffle(block.begin(), block.end(), random);
            hands.emplace_back(block.begin(), block.begin() + 11);
        }
    }
    return hands;
}

template <typename Arranger> void measure(benchmark::State& state, const Hands& hands) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> fastest(hands.size(), 1e300);
    std::size_t next = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto groups = Arranger().getSequence(hands[next], "BYRANK");
        benchmark::DoNotOptimize(groups);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        fastest[next] = std::min(fastest[next], seconds);
        next = (next + 1) % hands.size();
    }
    const std::size_t measured = std::min<std::size_t>(hands.size(), state.iterations());
    fastest.resize(measured);
    std::sort(fastest.begin(), fastest.end());
    state.counters["median_us"] = fastest[measured / 2] * 1e6;
    state.counters["p99_us"] = fastest[measured * 99 / 100] * 1e6;
    state.counters["worst_us"] = fastest.back() * 1e6;
    state.counters["hands"] = static_cast<double>(measured);
}

void arrange(benchmark::State& state, const Hands& hands) {
    measure<CardSequence>(state, hands);
}

// The search without shortcuts, every ordered choice of candidates, for comparison.
void arrangeExhaustively(benchmark::State& state, const Hands& hands) {
    measure<literal::Arrangement>(state, hands);
}

const Hands random7 = randomHands(7, 2000);
const Hands random10 = randomHands(10, 2000);
const Hands random11 = randomHands(11, 2000);
const Hands dense3 = denseHands(3, 60);
const Hands dense4 = denseHands(4, 60);
// Deals of most of the deck, which only a faulty server sends; the search stops early on them.
const Hands oversized46 = randomHands(46, 50);

BENCHMARK_CAPTURE(arrange, random7, random7)->MinTime(1.0);
BENCHMARK_CAPTURE(arrange, random10, random10)->MinTime(1.0);
BENCHMARK_CAPTURE(arrange, random11, random11)->MinTime(1.0);
BENCHMARK_CAPTURE(arrange, dense11_of_3_ranks, dense3)->MinTime(1.0);
BENCHMARK_CAPTURE(arrange, dense11_of_4_ranks, dense4)->MinTime(1.0);
BENCHMARK_CAPTURE(arrange, oversized46, oversized46)->MinTime(1.0);
BENCHMARK_CAPTURE(arrangeExhaustively, random11, random11)->MinTime(1.0);
BENCHMARK_CAPTURE(arrangeExhaustively, dense11_of_3_ranks, dense3)->MinTime(1.0);
BENCHMARK_CAPTURE(arrangeExhaustively, dense11_of_4_ranks, dense4)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
