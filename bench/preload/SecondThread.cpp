// Preloaded into kestran-cli by the results figures (LD_PRELOAD): one more thread in the process,
// idle or busy as KESTRAN_SECOND_THREAD says, with recording off. What a soak loses to it is
// what any second thread costs the process on this machine, whatever the thread does.

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

volatile unsigned long sink;

void *Idle(void *) {
    for (;;)
        pause();
}

// Arithmetic on a register and one store: it shares no memory with the soak.
void *Busy(void *) {
    unsigned long x = 1;
    for (;;) {
        x = x * 6364136223846793005UL + 1442695040888963407UL;
        sink = x;
    }
}

__attribute__((constructor)) void Start() {
    const char *mode = std::getenv("KESTRAN_SECOND_THREAD");
    if (mode == nullptr)
        return;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, std::strcmp(mode, "busy") == 0 ? Busy : Idle, nullptr) ==
        0)
        pthread_detach(thread);
}

} // namespace
