// Random numbers a test chooses: GetRandom returns the scripted values in
// order, then the seeded engine again. The script is dropped when the object
// goes, so no test leaves its numbers to the next.
#pragma once

#include <vector>

namespace test_support {

class ScriptedRandom {
 public:
  ScriptedRandom() = default;
  ~ScriptedRandom();
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;

  // The next GetRandom calls return these (each clamped to 0..n).
  void Script(std::vector<int> values);
  // Back to the seeded engine.
  void Drop();
};

}  // namespace test_support
