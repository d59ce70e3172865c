// A fixture that opens the toolkit's core (registries, global element) without a display.
#pragma once

#include <gtest/gtest.h>

#include "kelcore.h"

class KelCoreFixture : public ::testing::Test
{
protected:
  void SetUp() override { kelCoreOpen(); }
  void TearDown() override { kelCoreClose(); }
};
