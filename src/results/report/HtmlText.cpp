/*
 * Rewrites texts so that they can stand inside a page: EscapeHtml for element text and attribute
 * values, ScriptSafeJson for JSON inside a script element.
 */
#include "results/report/HtmlText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kestran::results {

namespace {

constexpr std::array<std::pair<char, std::string_view>, 5> kReferences = {
    {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}}};

} // namespace

std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char &c : text) {
        // Each character of the input is looked at once, so the '&' of an inserted reference is
        // not escaped again: "a<b" becomes "a&lt;b". Escaping a text twice would show the
        // references to the reader.
        const auto reference = std::find_if(kReferences.begin(), kReferences.end(),
                                            [c](const auto &entry) { return entry.first == c; });
        escaped += reference == kReferences.end() ? std::string_view(&c, 1) : reference->second;
    }
    return escaped;
}

std::string ScriptSafeJson(std::string_view json) {
    // '<' only ever stands inside a JSON string, where its escape reads back the same.
    std::string safe;
    safe.reserve(json.size());
    for (const char c : json)
        safe += c == '<' ? std::string("\\u003c") : std::string(1, c);
    return safe;
}

} // namespace kestran::results
