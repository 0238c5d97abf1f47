#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// The one owning buffer every file read returns, so no caller can forget to free it.
class FileBuffer {
public:
    FileBuffer() = default;
    FileBuffer(FileBuffer&&) noexcept = default;
    FileBuffer& operator=(FileBuffer&&) noexcept = default;

    // A block of n bytes (uninitialised); false, and empty, when it cannot be allocated.
    bool Allocate(size_t n);
    void Reset() { data_.reset(); size_ = 0; }

    uint8_t* Data() { return data_.get(); }
    const uint8_t* Data() const { return data_.get(); }
    size_t Size() const { return size_; }

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t size_ = 0;
};
