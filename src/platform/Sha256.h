#pragma once
// SHA-256, to name a profile's or an adapter library's content in a run's record.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace kestran::platform {

// The digest as 64 lowercase hex digits.
std::string Sha256Hex(std::span<const uint8_t> data);
// Of a regular file's content; none for anything else, or when it cannot be read.
std::optional<std::string> FileSha256(const std::filesystem::path &path);

} // namespace kestran::platform
