#pragma once
// What a command reaches the hardware and the outside world through.

#include "link/AdapterLibrary.h"
#include "log/LogSink.h"
#include "platform/Clock.h"
#include "profiles/ChipProfile.h"
#include "profiles/MailboxMap.h"

namespace kestran::link {

struct Bench {
    AdapterLibrary &adapter;
    platform::Clock &clock;
};

// One click's world: the bench, the profile selected when it runs, the current command
// block addresses and the page's log.
struct CommandContext {
    Bench bench;
    const profiles::CHIP_S &profile;
    profiles::MailboxMap mailbox; // a copy: the addresses as they were at the click
    log::LogSink &log;
};

} // namespace kestran::link
