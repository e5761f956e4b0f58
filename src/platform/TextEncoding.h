#pragma once
// Texts from profiles and file names come in whatever the machine that wrote them used: UTF-8,
// or a Windows code page. Where the text must be UTF-8 (a JSON document), it is made so.

#include <string>
#include <string_view>

namespace kestran::platform {

// `text` as UTF-8: its valid UTF-8 sequences as they are, and every other byte read as
// Windows-1252 (the code page of the bench PCs; 0xB5 is µ, 0xFC is ü). The five bytes that
// code page leaves undefined become the control characters of the same number.
std::string Utf8FromWindows1252(std::string_view text);

// Profiles and scripts are read as bytes, ASCII being what matters in them; a text in an
// encoding of wider units is not read wrong silently but named: "UTF-16 (little-endian)",
// "UTF-32 (big-endian)", ..., known by its byte-order mark, or without one by the NULs beside
// its first character. Empty for any other text.
std::string_view WideEncodingName(std::string_view text);

// `text` without a UTF-8 byte-order mark at its start.
std::string_view WithoutUtf8Mark(std::string_view text);

// The length of the valid UTF-8 sequence at the start of `text` (1 for ASCII), 0 when there
// is none: a stray continuation byte, an overlong form, a surrogate, a cut-off sequence.
size_t Utf8SequenceLength(std::string_view text);

// Whether `text` is valid UTF-8 throughout (then Utf8FromWindows1252 gives it back as it is).
bool IsUtf8(std::string_view text);

} // namespace kestran::platform
