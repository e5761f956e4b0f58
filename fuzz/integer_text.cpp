// The number fields' text-to-integer conversion on arbitrary text: a value that converts
// survives formatting and converting again, and StrToInt fails only with ConversionError.

#include "FuzzCheck.h"
#include "platform/IntegerText.h"
#include "platform/NumberFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace kestran::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::optional<int32_t> value = TryStrToInt(text);
    FUZZ_CHECK(StrToIntDef(text, 7) == value.value_or(7));
    try {
        const int32_t converted = StrToInt(text);
        FUZZ_CHECK(value && converted == *value);
    } catch (const ConversionError &error) {
        FUZZ_CHECK(!value);
        FUZZ_CHECK(error.text() == text);
    }
    if (value) {
        FUZZ_CHECK(TryStrToInt(DecimalText(*value)) == value);
        FUZZ_CHECK(TryStrToInt("$" + HexText(static_cast<uint32_t>(*value), 8)) == value);
        FUZZ_CHECK(TryStrToInt("0x" + HexText(static_cast<uint32_t>(*value))) == value);
    }
    return 0;
}
