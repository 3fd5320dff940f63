#pragma once
// The platform's exceptions. Every error the package raises or catches is an
// rtl::Exception; its Message() is what message boxes show.

#include <exception>
#include <string>
#include <string_view>

namespace rtl {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// A silent abort: callers that catch errors to show them let this one pass
// unreported (the host swallows it too).
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// A failed assertion; the message reads "text (Unit.pas, line N)".
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(std::string text, std::string unit, int line);
    const std::string& Text() const noexcept { return text_; }
    const std::string& Unit() const noexcept { return unit_; }
    int Line() const noexcept { return line_; }

private:
    std::string text_;
    std::string unit_;
    int line_;
};

// A text that does not convert to the asked type ("'abc' is not a valid integer value").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A variant that cannot take the asked type (Null into Integer, ...).
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// A read, write or format error of a file; the message names the file.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

[[noreturn]] void Abort();

// Raises EAssertionFailed(text, unit, line) unless condition holds.
void Assert(bool condition, std::string_view text, std::string_view unit, int line);

}  // namespace rtl
