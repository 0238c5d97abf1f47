#include "resources/FileBuffer.h"

#include <new>

bool FileBuffer::Allocate(size_t n) {
    Reset();
    // One byte at least, so a file of 0 bytes still has a block.
    data_.reset(new (std::nothrow) uint8_t[n ? n : 1]);
    if (!data_) return false;
    size_ = n;
    return true;
}
