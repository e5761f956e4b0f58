#pragma once
// A small JSON writer for result documents: objects and arrays one item a line, indented by
// two blanks, or on one line where a long list of small objects reads better so. Texts are
// written as UTF-8 whatever they came in (platform::Utf8FromWindows1252), so the document is
// always valid JSON.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::campaign {

class JsonWriter {
public:
    using Sink = std::function<void(std::string_view)>;

    // Without a sink the document is kept whole for Text(); with one it goes there in pieces
    // as it grows, so that a long document is never held in memory, and Finish() hands over
    // the rest.
    explicit JsonWriter(Sink sink = nullptr) : sink_(std::move(sink)) {}

    JsonWriter &BeginObject(bool oneLine = false);
    JsonWriter &EndObject();
    JsonWriter &BeginArray(bool oneLine = false);
    JsonWriter &EndArray();
    // The name of the next member of the object being written.
    JsonWriter &Key(std::string_view name);
    JsonWriter &String(std::string_view text);
    JsonWriter &Integer(int64_t value);
    // The shortest text that reads back as `value`; null when it is not finite.
    JsonWriter &Number(double value);
    // A number exactly as given (e.g. "1.805"); the caller makes sure it is one.
    JsonWriter &RawNumber(std::string_view text);
    JsonWriter &Null();

    // A value that may be absent: null then.
    JsonWriter &StringOrNull(const std::optional<std::string> &text);
    template <typename Int> JsonWriter &IntegerOrNull(const std::optional<Int> &value) {
        return value ? Integer(*value) : Null();
    }
    JsonWriter &NumberOrNull(const std::optional<double> &value);

    // The document, ending with a line break.
    std::string Text() const { return text_ + "\n"; }
    // With a sink: ends the document with its line break and hands the rest over.
    void Finish();

private:
    struct Level {
        char close;
        bool oneLine;
        bool empty = true;
    };
    void BeforeValue();
    JsonWriter &Open(char open, char close, bool oneLine);
    JsonWriter &Close();
    void NewLine();
    // Hands what has piled up to the sink, once it is worth a write.
    void Spill();

    Sink sink_;
    std::string text_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

// The shortest decimal text that reads back as `value` ("0.002", "1", "-0.001"); empty when
// it is not finite.
std::string ExactNumber(double value);

} // namespace kestran::campaign
