#include "app/BenchLogSink.h"

#include "app/BenchThread.h"

#include <string>

void BenchLogSink::Append(std::string_view line) {
    bench_.Hand([&memo = memo_, text = std::string(line)] { memo.Append(text); });
}
