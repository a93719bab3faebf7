// A growing byte buffer for the large texts the converters write. Unlike
// std::string it leaves the room it reserves untouched: a page of memory
// costs at its first touch, so only the bytes written should touch any.
#pragma once

#include <cstddef>
#include <string_view>

struct TextBuffer {
    char* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;

    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer();
};

// Makes room for at least count more bytes. Throws std::bad_alloc when
// memory runs out.
void grow(TextBuffer& buffer, std::size_t count);

// Where the next bytes go, with room for at least count of them; the
// caller writes there and adds what it wrote to size.
inline char* roomFor(TextBuffer& buffer, std::size_t count) {
    if (buffer.capacity - buffer.size < count) grow(buffer, count);
    return buffer.data + buffer.size;
}

void append(TextBuffer& buffer, std::string_view text);

inline std::string_view textOf(const TextBuffer& buffer) { return {buffer.data, buffer.size}; }
