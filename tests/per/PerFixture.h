#pragma once
// The PER page's tests run against the shared command bench.

#include "support/SimCommandBench.h"

namespace kestran::per {

using testsupport::Block;
using testsupport::Failed;
using testsupport::Failure;
using testsupport::Join;
using testsupport::kCarriedOut;
using testsupport::Lines;
using testsupport::Write;

using PerFixture = testsupport::SimCommandTest;

} // namespace kestran::per
