#include "common/text_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

TextBuffer::~TextBuffer() { std::free(data); }

void grow(TextBuffer& buffer, std::size_t count) {
    // Large blocks come straight from the system, so growing one moves
    // page mappings instead of copying bytes.
    std::size_t capacity = buffer.capacity < 256 * 1024 ? 256 * 1024 : buffer.capacity;
    while (capacity - buffer.size < count) capacity *= 2;
    void* grown = std::realloc(buffer.data, capacity);
    if (!grown) throw std::bad_alloc();
    buffer.data = static_cast<char*>(grown);
    buffer.capacity = capacity;
}

void append(TextBuffer& buffer, std::string_view text) {
    std::memcpy(roomFor(buffer, text.size()), text.data(), text.size());
    buffer.size += text.size();
}
