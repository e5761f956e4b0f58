#include "app/bench/BenchLogSink.h"

#include "app/bench/BenchThread.h"

void BenchLogSink::Append(std::string_view line) {
    bench_.HandLine(memo_, line);
}
