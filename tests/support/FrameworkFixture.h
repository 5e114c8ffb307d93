// A test fixture that runs each test inside a started framework (shared encodings, glyph tables).
#pragma once

#include <gtest/gtest.h>

#include "core/framework/GFramework.h"

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GInitializeFramework()); }
  void TearDown() override { GTerminateFramework(); }
};
