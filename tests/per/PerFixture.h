#pragma once
// The PER page's tests run against a simulated bench on a manual clock.

#include "support/SimCommandBench.h"

#include <gtest/gtest.h>

namespace kestran::per {

using testsupport::Block;
using testsupport::Join;
using testsupport::Lines;
using testsupport::Write;

class PerFixture : public ::testing::Test, protected testsupport::SimCommandBench {};

} // namespace kestran::per
