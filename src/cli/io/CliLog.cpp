#include "cli/io/CliLog.h"

namespace kestran::cli {

void CliLog::Append(std::string_view line) {
    // One write a line: a PER soak is watched while it runs, and a line is never torn.
    text_.assign(line).push_back('\n');
    out_->Write(text_);
    if (file_ != nullptr)
        file_->Write(text_);
    if (copy_ != nullptr)
        copy_->Append(line);
}

} // namespace kestran::cli
