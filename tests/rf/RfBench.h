#pragma once
// The RF page's tests: the shared command bench with direct-PA test pins.

#include "support/SimCommandBench.h"

namespace kestran::rf::test {

using namespace testsupport;
using sim::ViolationKind;

class RfBench : public SimCommandTest {
protected:
    RfBench() { UseTestPins(); }
};

} // namespace kestran::rf::test
