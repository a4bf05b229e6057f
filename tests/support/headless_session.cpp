/*
 * Keeps a headless kit running for the object's lifetime, inside a temporary folder set up before
 * the kit starts.
 */
#include "tests/support/headless_session.h"

#include <stdexcept>

#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace test_support {

HeadlessSession::HeadlessSession(std::string_view prefix) : folder_(prefix) {
  kit::testing::ResetKit();
  kit::testing::UseHeadless(true);
  if (kit::InitKit() == -1) {
    // The destructor does not run when a constructor throws, so the reset happens here.
    kit::testing::ResetKit();
    throw std::runtime_error("the headless kit did not start");
  }
}

HeadlessSession::~HeadlessSession() {
  kit::EndKit();
  kit::testing::ResetKit();
}

}  // namespace test_support
