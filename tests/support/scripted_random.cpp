/*
 * Passes the chosen values to the kit's random script; setting an empty script is what drops it,
 * also on destruction.
 */
#include "tests/support/scripted_random.h"

#include <utility>

#include "platform/kit_testing.h"

namespace test_support {

ScriptedRandom::~ScriptedRandom() { Drop(); }

void ScriptedRandom::Script(std::vector<int> values) { kit::testing::SetRandomScript(std::move(values)); }

void ScriptedRandom::Drop() { kit::testing::SetRandomScript({}); }

}  // namespace test_support
