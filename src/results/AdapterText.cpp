/*
 * Names the source of a run's figures in one line, and the backend decides the form. A simulated
 * bench is listed with its armed faults, each put into words by SimOptionText; any other backend
 * is named by its label plus the size and SHA-256 of its library file.
 */
#include "results/AdapterText.h"

#include "campaign/Json.h"
#include "link/dll/AdapterChoice.h"
#include "platform/Sha256.h"

namespace kestran::results {

std::string SimOptionText(const sim::SimFault &fault) {
    std::string text(fault.spec->name);
    const sim::FaultSetting &setting = fault.setting;
    switch (fault.spec->value) {
    case sim::FaultValue::None:
        return text;
    case sim::FaultValue::Integer:
        return text + "=" + std::to_string(setting.number);
    case sim::FaultValue::Share:
        return text + "=" + campaign::ExactNumber(setting.share);
    // Zero reads "=off", any other number "=on".
    case sim::FaultValue::Switch:
        return text + (setting.number != 0 ? "=on" : "=off");
    }
    return text;
}

std::string AdapterText(const station::Backend &backend, const std::vector<sim::SimFault> &faults,
                        const std::filesystem::path &libraryFolder) {
    if (backend.Simulated() != nullptr) {
        std::string text = "simulated bench";
        for (size_t i = 0; i < faults.size(); ++i)
            text += (i == 0 ? " with faults: " : ", ") + SimOptionText(faults[i]);
        return text;
    }
    std::string text(station::WithoutAdapterLabel(backend.Name()));
    const std::filesystem::path library = libraryFolder / link::dll::kLibraryFileName;
    std::error_code error;
    // The error_code overload does not throw, so a library whose size cannot be had leaves just
    // the adapter's name.
    const uintmax_t size = std::filesystem::file_size(library, error);
    if (error)
        return text;
    // Hashing can still fail after the size was read; the text then says "sha256 unreadable".
    const std::optional<std::string> hash = platform::FileSha256(library);
    return text + " (" + link::dll::kLibraryFileName + ": " + std::to_string(size) +
           " bytes, sha256 " + hash.value_or("unreadable") + ")";
}

} // namespace kestran::results
