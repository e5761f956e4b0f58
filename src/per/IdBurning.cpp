/*
 * Erases the flash sector that holds a board's ID, reads two bytes to prove the erase, writes the
 * ID and compares what comes back byte by byte. Both reads go through one helper, which returns
 * the caller's preset if the adapter delivers nothing, so each caller picks a preset that cannot
 * pass for the result it hopes for. What the erase and write calls return is not looked at; the
 * read after each decides. A step that fails logs its own block and ends the burn, with no retry
 * and no restoring of the old ID.
 */
#include "per/IdBurning.h"

#include "log/LogBlocks.h"
#include "platform/NumberFormat.h"
#include "protocol/CommandBlock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kestran::per {

namespace {

using IdBytes = protocol::BoardIdBytes;

constexpr std::string_view kFlashNotRead = "@ ERROR:read flash failed";

IdBytes IdBytesOf(BoardId id) {
    return id == BoardId::Tx ? protocol::kTxBoardId : protocol::kRxBoardId;
}

std::string Title(BoardId id, std::string_view suffix) {
    return std::string("@ Burning ") + (id == BoardId::Tx ? "TX" : "RX") + " ID " +
           std::string(suffix);
}

// The ID's bytes in flash; none when the read did not act.
std::optional<IdBytes> ReadId(link::AdapterLibrary &adapter, link::Handle handle, IdBytes preset) {
    adapter.ReadFlash(handle, protocol::kIdFlashAddress, preset.data(), preset.size());
    // Must directly follow the read, since it tells only of the last call; another adapter call in
    // between would hide a failed read.
    if (adapter.LastCallFailed())
        return std::nullopt;
    return preset;
}

// The byte-by-byte report; true when every byte matched.
bool ReportReadBack(log::LogSink &log, const IdBytes &written, const IdBytes &read) {
    // A mismatch does not end the loop, so the report shows both bytes even when the first is
    // already wrong.
    bool allMatch = true;
    log::AddBanner(log);
    for (size_t i = 0; i < written.size(); ++i) {
        log.Append("@ Flash Address is 0x" +
                   platform::HexText(protocol::kIdFlashAddress + static_cast<uint32_t>(i), 1));
        if (read[i] == written[i]) {
            log.Append("@ OK,the value is :0x" + platform::HexText(read[i]));
        } else {
            allMatch = false;
            log.Append("@ ERROR:write flash value is :0x :0x" + platform::HexText(written[i]));
            log.Append("@ ERROR:read flash value is :0x :0x" + platform::HexText(read[i]));
        }
    }
    log::AddBanner(log);
    return allMatch;
}

} // namespace

link::Outcome IdBurning(const link::Bench &bench, log::LogSink &log, BoardId id,
                        IdBytes *readBack) {
    link::AdapterLibrary &adapter = bench.adapter;
    const link::Handle handle = adapter.OpenUsbTarget(link::kAdapterIndex);
    if (handle == 0) {
        log::AddStepBlock(log, "@ No USB Device ");
        return link::Outcome::Failed(link::Failure::NoUsbDevice);
    }
    log::AddStepBlock(log, "@ USB OK ");
    log::AddStepBlock(log, Title(id, ""));
    adapter.EraseFlashSector(handle, protocol::kIdFlashAddress);
    log::AddStepBlock(log, "@ Erase flash ,the size is 4K ");
    // The sector gets its time to erase before the read below; checking sooner could find old
    // bytes and report an erase error.
    bench.clock.Sleep(protocol::kEraseWaitMs);

    // A read that delivers nothing must not pass for erased flash; one that did not act is
    // no proof of an erase either.
    const std::optional<IdBytes> erased = ReadId(adapter, handle, IdBytes{0x00, 0x00});
    // The test for no value comes first because `erased` may not be dereferenced without one. Only
    // the ID's own two bytes are checked, not the rest of the sector.
    if (!erased || std::any_of(erased->begin(), erased->end(),
                               [](uint8_t byte) { return byte != protocol::kErasedFlashByte; })) {
        log::AddStepBlock(log, "@ Erase Error ");
        return link::Outcome::Failed(link::Failure::EraseError);
    }

    const IdBytes written = IdBytesOf(id);
    adapter.WriteFlash(handle, protocol::kIdFlashAddress, written.data(), written.size());
    // Preset to the complement so that a read that delivers nothing shows as a mismatch.
    const std::optional<IdBytes> read =
        ReadId(adapter, handle,
               IdBytes{static_cast<uint8_t>(~written[0]), static_cast<uint8_t>(~written[1])});
    if (!read) {
        // No byte was read, so none is shown.
        log::AddBanner(log);
        log.Append(kFlashNotRead);
        log::AddBanner(log);
        log::AddStepBlock(log, Title(id, "ERROR "));
        return link::Outcome::Failed(link::Failure::CallFailed);
    }
    // Filled before the comparison, so the caller also gets bytes that do not match; on the
    // earlier returns `*readBack` is left as it was.
    if (readBack != nullptr)
        *readBack = *read;
    const bool ok = ReportReadBack(log, written, *read);
    log::AddStepBlock(log, Title(id, ok ? "OK " : "ERROR "));
    return ok ? link::Outcome{} : link::Outcome::Failed(link::Failure::IdMismatch);
}

} // namespace kestran::per
