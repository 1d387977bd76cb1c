// Every test starts from the engine's start values, as the engine does: the
// settings go back to them before each test, so a test that stops early on a
// failed assertion leaves nothing behind for the next one.
#include <gtest/gtest.h>

#include "frame/startup.h"

namespace {

class EngineDefaults : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override { reset_engine_settings(); }
};

[[maybe_unused]] const bool engine_defaults_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EngineDefaults);
    return true;
}();

}  // namespace
