/*
 * Forwards adapter calls to another AdapterLibrary until a fixed budget is spent, then answers 0
 * in its place. Each operation asks Reaches() first, which counts the call and updates the lost
 * state; LastCallFailed() reads that state afterwards, so it speaks for the operation made just
 * before it.
 */
#pragma once
// An adapter lost after a number of calls, as a bridge that dies mid-command: the calls before
// reach the bench behind it, every later one does nothing, delivers nothing and has failed.

#include "link/AdapterLibrary.h"

#include <cstddef>

namespace kestran::testsupport {

class LosingAdapter final : public link::AdapterLibrary {
public:
    // Holds `bench` by reference, so the bench must outlive this object. With `answered` 0 the
    // very first call is lost.
    LosingAdapter(link::AdapterLibrary &bench, size_t answered)
        : bench_(bench), answered_(answered) {}

    link::Handle OpenAdapter(uint32_t index) override {
        return Reaches() ? bench_.OpenAdapter(index) : 0;
    }
    link::Handle OpenUsbTarget(uint32_t index) override {
        return Reaches() ? bench_.OpenUsbTarget(index) : 0;
    }
    // Once lost, `buffer` keeps whatever the caller had in it.
    int32_t ReadMemory(link::Handle h, uint32_t address, uint32_t length,
                       uint8_t *buffer) override {
        return Reaches() ? bench_.ReadMemory(h, address, length, buffer) : 0;
    }
    int32_t WriteMemory(link::Handle h, uint32_t address, uint32_t length,
                        const uint8_t *buffer) override {
        return Reaches() ? bench_.WriteMemory(h, address, length, buffer) : 0;
    }
    int32_t EraseFlashSector(link::Handle h, uint32_t address) override {
        return Reaches() ? bench_.EraseFlashSector(h, address) : 0;
    }
    int32_t ReadFlash(link::Handle h, uint32_t address, uint8_t *buffer, uint32_t length) override {
        return Reaches() ? bench_.ReadFlash(h, address, buffer, length) : 0;
    }
    int32_t WriteFlash(link::Handle h, uint32_t address, const uint8_t *buffer,
                       uint32_t length) override {
        return Reaches() ? bench_.WriteFlash(h, address, buffer, length) : 0;
    }
    int32_t WriteRegister(link::Handle h, uint32_t address, const uint8_t *buffer, uint32_t length,
                          uint32_t space) override {
        return Reaches() ? bench_.WriteRegister(h, address, buffer, length, space) : 0;
    }
    int32_t ReadRegister(link::Handle h, uint32_t address, uint8_t *buffer, uint32_t length,
                         uint32_t space) override {
        return Reaches() ? bench_.ReadRegister(h, address, buffer, length, space) : 0;
    }
    int32_t SwireCommand(link::Handle h, uint32_t address, uint32_t count, uint32_t command,
                         uint32_t reserved1, uint32_t reserved2) override {
        return Reaches() ? bench_.SwireCommand(h, address, count, command, reserved1, reserved2)
                         : 0;
    }
    // Takes no handle, yet uses up one call of the same budget as the others.
    int32_t SetSwireMode(uint32_t mode) override {
        return Reaches() ? bench_.SetSwireMode(mode) : 0;
    }
    int32_t PrepareRead(link::Handle h) override { return Reaches() ? bench_.PrepareRead(h) : 0; }
    // Asking costs no call. Once lost, the bench is not consulted: it never saw the lost call and
    // would report on an earlier one.
    bool LastCallFailed() const override { return lost_ || bench_.LastCallFailed(); }

    // Lost calls count too, so this can exceed `answered_`.
    size_t Calls() const { return calls_; }

private:
    // Whether this call goes to the bench; from the first that does not, none does.
    bool Reaches() {
        // Compares the count before raising it: with `answered_` 2, the calls see 0, 1 and 2, so
        // two pass and the third is lost.
        lost_ = calls_++ >= answered_;
        return !lost_;
    }

    link::AdapterLibrary &bench_;
    size_t answered_;
    size_t calls_ = 0;
    bool lost_ = false;
};

} // namespace kestran::testsupport
