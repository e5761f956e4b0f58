/*
 * Builds a JSON document in a text buffer as the calls come in. Each value first goes through
 * BeforeValue, which puts the comma, blank or line break its nesting level needs, while a stack of
 * levels remembers how every open container closes. Calls must follow document order: a key
 * directly before its value, and an end for each beginning.
 */
#include "campaign/Json.h"

#include "platform/TextEncoding.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kestran::campaign {

namespace {

// A pipe's or a disk's good write size.
constexpr size_t kSpillBytes = 64 * 1024;

} // namespace

std::string ExactNumber(double value) {
    if (!std::isfinite(value))
        return {};
    // Room enough for the longest shortest form of a double, 24 characters as in
    // -2.2250738585072014e-308.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string{};
}

void JsonWriter::Spill() {
    // Checked after closings and numbers but not after strings, so the buffer can grow past the
    // limit until the next of those.
    if (sink_ && text_.size() >= kSpillBytes) {
        sink_(text_);
        text_.clear();
    }
}

void JsonWriter::Finish() {
    if (!sink_)
        return;
    text_ += '\n';
    sink_(text_);
    text_.clear();
}

void JsonWriter::NewLine() {
    text_ += '\n';
    text_.append(2 * levels_.size(), ' ');
}

void JsonWriter::BeforeValue() {
    // The key has already placed the comma and the line break, so its value follows on the same
    // line.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty())
        return;
    Level &level = levels_.back();
    if (!level.empty)
        text_ += ',';
    if (level.oneLine) {
        if (!level.empty)
            text_ += ' ';
    } else {
        NewLine();
    }
    level.empty = false;
}

JsonWriter &JsonWriter::Open(char open, char close, bool oneLine) {
    BeforeValue();
    text_ += open;
    // Inside a one-line container everything stays on its line.
    levels_.push_back({close, oneLine || (!levels_.empty() && levels_.back().oneLine)});
    return *this;
}

JsonWriter &JsonWriter::Close() {
    // Copied, because the pop destroys the entry; a container must be open here. Popping first
    // also indents the closing bracket like the line that opened it, and an empty container closes
    // on the spot as {} or [].
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.empty && !level.oneLine)
        NewLine();
    text_ += level.close;
    Spill();
    return *this;
}

JsonWriter &JsonWriter::BeginObject(bool oneLine) {
    return Open('{', '}', oneLine);
}
JsonWriter &JsonWriter::EndObject() {
    return Close();
}
JsonWriter &JsonWriter::BeginArray(bool oneLine) {
    return Open('[', ']', oneLine);
}
JsonWriter &JsonWriter::EndArray() {
    return Close();
}

JsonWriter &JsonWriter::Key(std::string_view name) {
    // The name is written as a string value and so gets the separator; afterKey_ is set only
    // afterwards, or the name itself would use it up.
    String(name);
    text_ += ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter &JsonWriter::String(std::string_view text) {
    BeforeValue();
    text_ += '"';
    for (const char c : platform::Utf8FromWindows1252(text)) {
        switch (c) {
        case '"':
            text_ += "\\\"";
            break;
        case '\\':
            text_ += "\\\\";
            break;
        case '\n':
            text_ += "\\n";
            break;
        case '\r':
            text_ += "\\r";
            break;
        case '\t':
            text_ += "\\t";
            break;
        default:
            // JSON allows no raw control characters in a string: byte 0x01 becomes a backslash and
            // u0001, six characters that fit the buffer with their terminator.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                text_ += escaped;
            } else {
                text_ += c;
            }
        }
    }
    text_ += '"';
    return *this;
}

JsonWriter &JsonWriter::Integer(int64_t value) {
    return RawNumber(std::to_string(value));
}

JsonWriter &JsonWriter::Number(double value) {
    const std::string text = ExactNumber(value);
    return text.empty() ? Null() : RawNumber(text);
}

JsonWriter &JsonWriter::RawNumber(std::string_view text) {
    BeforeValue();
    text_ += text;
    Spill();
    return *this;
}

JsonWriter &JsonWriter::Null() {
    return RawNumber("null");
}

JsonWriter &JsonWriter::StringOrNull(const std::optional<std::string> &text) {
    return text ? String(*text) : Null();
}
JsonWriter &JsonWriter::NumberOrNull(const std::optional<double> &value) {
    return value ? Number(*value) : Null();
}

} // namespace kestran::campaign
