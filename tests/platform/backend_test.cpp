/*
 * Checks that a host's end uninstalls it only while it is the installed one.
 */
#include "platform/backend.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/test_backend.h"

namespace {

TEST(Backend, AHostThatEndsIsTakenOutAndOnlyThen) {
  auto first = std::make_unique<platform::TestBackend>();
  {
    platform::TestBackend second;
    EXPECT_EQ(&platform::backend(), &second);
    // Displaces second while it still lives, so its destructor runs uninstalled.
    platform::install(first.get());
  }
  EXPECT_EQ(&platform::backend(), first.get());  // the one that ended was not installed
  // Ends the installed host, leaving none.
  first.reset();
  EXPECT_DEATH(platform::backend(), "no backend installed");
}

}  // namespace
