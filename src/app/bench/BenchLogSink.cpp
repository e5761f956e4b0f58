#include "app/bench/BenchLogSink.h"

#include "app/bench/BenchThread.h"

namespace kestran::app {

void BenchLogSink::Append(std::string_view line) {
    bench_.HandLine(memo_, line);
}

} // namespace kestran::app
