// The kit's random numbers: one Mersenne Twister, seeded from the clock in
// the game and fixed (or scripted) in tests.
#include <chrono>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace kit {
namespace detail {
namespace {

// Hands out integers from 0 to n inclusive from one process-wide source. GetRandom takes scripted
// values first and turns to the engine once the script is empty, so scripted calls leave the
// engine's sequence where it was. SetRandomSeed also sets a flag that makes a later clock seeding
// return early, and the flag holds until ResetRandom.
struct RandomSource {
  std::mt19937 engine{5489u};
  bool fixed = false;
  std::deque<int> script;
  bool recordRequests = false;
  std::vector<int> requests;
};

RandomSource& Source() {
  static RandomSource source;
  return source;
}

}  // namespace

void SeedRandomFromClockUnlessFixed() {
  if (Source().fixed) return;
  Source().engine.seed(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void ResetRandom() { Source() = RandomSource(); }

}  // namespace detail

int GetRandom(int n) {
  detail::RandomSource& source = detail::Source();
  if (source.recordRequests) source.requests.push_back(n);
  if (!source.script.empty()) {
    const int value = source.script.front();
    source.script.pop_front();
    // With n = 5, a scripted 9 gives 5 and a scripted -2 gives 0. An n below 1 gives 0 but still
    // uses up a scripted value.
    return n < 1 ? 0 : value < 0 ? 0 : value > n ? n : value;
  }
  if (n < 1) return 0;
  return std::uniform_int_distribution<int>(0, n)(source.engine);
}

namespace testing {

void SetRandomSeed(std::uint32_t seed) {
  detail::Source().engine.seed(seed);
  detail::Source().fixed = true;
}

void SetRandomScript(std::vector<int> values) {
  detail::Source().script.assign(values.begin(), values.end());
}

void RecordRandomRequests(bool record) {
  detail::Source().recordRequests = record;
  detail::Source().requests.clear();
}

std::vector<int> TakeRandomRequests() { return std::exchange(detail::Source().requests, {}); }

}  // namespace testing
}  // namespace kit
