#pragma once
// Texts from the database as a page shows them: never as markup or script.

#include <string>
#include <string_view>

namespace kestran::results {

// & < > " ' as character references, for an element's text or an attribute's value.
std::string EscapeHtml(std::string_view text);

// JSON text made safe inside a <script> element: no "</script>" or "<!--" can end it.
std::string ScriptSafeJson(std::string_view json);

} // namespace kestran::results
