// The engine's process objects live as long as the test program that runs
// it in process: included once by each such program's tests.
#pragma once

#include <gtest/gtest.h>

#include "run/engine_lifetime.h"

namespace kestrune::test {

class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { EngineLoad(); }
  void TearDown() override { EngineUnload(); }
};

inline const auto* const kEngineEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace kestrune::test
