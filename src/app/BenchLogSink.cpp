/*
 * Turns each appended line into a note for the window's thread.
 */
#include "app/BenchLogSink.h"

#include "app/BenchThread.h"

void BenchLogSink::Append(std::string_view line) {
    bench_.HandLine(memo_, line);
}
