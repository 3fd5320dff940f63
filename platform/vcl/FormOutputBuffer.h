#pragma once
// The growing output of the form-file writers: a buffer whose size is its
// capacity, written through a pointer, so that writing a byte costs no
// capacity check and length update of a string each time.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vcl::form_output {

class OutputBuffer {
  public:
    // Room for about `bytes` bytes before the buffer has to grow.
    void Reserve(std::size_t bytes) {
        if (buf_.size() < bytes)
            buf_.resize(bytes);
    }

    // A pointer to at least `count` writable bytes; Commit says how many were used.
    char* Room(std::size_t count) {
        if (buf_.size() - len_ < count)
            Grow(count);
        return buf_.data() + len_;
    }
    void Commit(std::size_t count) { len_ += count; }

    void Put(char c) {
        *Room(1) = c;
        ++len_;
    }
    void Put(std::string_view bytes) {
        if (bytes.empty())
            return;  // memcpy takes no null pointer, even for no bytes
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
        len_ += bytes.size();
    }
    // Bytes of which at least `readable` can be read from `bytes` on (as in a
    // larger buffer): copied in fixed blocks of 16 when both sides allow it,
    // which beats a call to memcpy for the short names and strings of a form.
    void PutFrom(const char* bytes, std::size_t count, std::size_t readable) {
        const std::size_t blocks = (count + 15) & ~std::size_t{15};
        char* out = Room(blocks);
        if (blocks <= readable) {
            for (std::size_t i = 0; i < count; i += 16)
                std::memcpy(out + i, bytes + i, 16);
        } else if (count != 0) {
            std::memcpy(out, bytes, count);
        }
        len_ += count;
    }

    void Fill(std::size_t count, char c) {
        std::memset(Room(count), c, count);
        len_ += count;
    }

    std::size_t Size() const { return len_; }
    char* At(std::size_t offset) { return buf_.data() + offset; }
    void Truncate(std::size_t size) { len_ = std::min(len_, size); }

    // The bytes written; the buffer is empty afterwards.
    std::string Take() {
        buf_.resize(len_);
        len_ = 0;
        return std::move(buf_);
    }

  private:
    [[gnu::noinline]] void Grow(std::size_t count) {
        buf_.resize(std::max(buf_.size() * 2, len_ + count + 4096));
    }

    std::string buf_;  // its size is the capacity; len_ bytes are written
    std::size_t len_ = 0;
};

}  // namespace vcl::form_output
