#pragma once
// A suite of tests on one throw-away server: a cluster takes seconds to make.

#include "PgCluster.h"

#include <gtest/gtest.h>

namespace kestran::results {

class PgSuite : public testing::Test {
protected:
    static void SetUpTestSuite() { cluster_ = new PgCluster(); }
    static void TearDownTestSuite() {
        delete cluster_;
        cluster_ = nullptr;
    }

    static inline PgCluster *cluster_ = nullptr;
};

} // namespace kestran::results
