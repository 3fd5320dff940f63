#include "platform/rtl/Errors.h"

#include <fmt/format.h>

namespace rtl {

EAssertionFailed::EAssertionFailed(std::string text, std::string unit, int line)
    : Exception(fmt::format("{} ({}.pas, line {})", text, unit, line)),
      text_(std::move(text)),
      unit_(std::move(unit)),
      line_(line) {}

void Abort() { throw EAbort(); }

void Assert(bool condition, std::string_view text, std::string_view unit, int line) {
    if (!condition) throw EAssertionFailed(std::string(text), std::string(unit), line);
}

}  // namespace rtl
