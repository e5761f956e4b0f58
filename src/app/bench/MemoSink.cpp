#include "app/bench/MemoSink.h"

#include "app/QtText.h"
#include "app/widgets/LogView.h"

#include <algorithm>

namespace kestran::app {

void MemoSink::Append(std::string_view line) {
    // Log text is in the system code page; plain ASCII is the same in UTF-8 and needs no
    // conversion, which keeps a long run's appends cheap.
    if (std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; })) {
        memo_.AppendLine(line);
        return;
    }
    const QByteArray utf8 = ToQString(line).toUtf8();
    memo_.AppendLine({utf8.constData(), static_cast<size_t>(utf8.size())});
}

} // namespace kestran::app
