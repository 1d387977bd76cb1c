// Every test program starts from the engine's start values, as the engine does.
#include <gtest/gtest.h>

#include "frame/startup.h"

namespace {

class EngineDefaults : public ::testing::Environment {
  public:
    void SetUp() override { reset_engine_state(); }
};

[[maybe_unused]] ::testing::Environment* const engine_defaults =
    ::testing::AddGlobalTestEnvironment(new EngineDefaults);

}  // namespace
