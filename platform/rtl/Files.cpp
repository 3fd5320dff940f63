/*
 * Reads whole files and replaces them atomically with POSIX calls, turning each failure into an
 * EFileError that names the target file, the failing step and the system's error text. A write
 * goes to an exclusively created temporary beside the target, is fsynced and renamed over it, and
 * the temporary is unlinked whenever a later step fails.
 */
#include "platform/rtl/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include <fmt/format.h>

#include "platform/rtl/Errors.h"

namespace rtl {

namespace {

// The error number is passed in rather than read here, because close() between the failure and
// this call could overwrite errno.
[[noreturn]] void Fail(const std::filesystem::path& file, std::string_view what, int error) {
    throw EFileError(fmt::format("{}: {}: {}", file.string(), what, std::strerror(error)));
}

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(file, "cannot open file", errno);
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read is retried rather than reported.
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            Fail(file, "cannot read file", error);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes) {
    std::random_device random;
    // The random suffix together with O_EXCL makes open fail on an existing name instead of
    // writing into another writer's temporary.
    const std::filesystem::path temp =
        file.parent_path() / fmt::format(".{}.{:08x}.tmp", file.filename().string(), random());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Fail(file, "cannot create temporary file", errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            Fail(file, "cannot write file", error);
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    // errno is captured right after fsync because close() may change it; when both fail, the fsync
    // error is the one reported.
    const int sync_error = errno;
    if (::close(fd) != 0 || !synced) {
        const int error = synced ? errno : sync_error;
        ::unlink(temp.c_str());
        Fail(file, "cannot write file", error);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail(file, "cannot replace file", error);
    }
}

}  // namespace rtl
