// code_page_437.h - the BBS's text, stored in the IBM PC code page 437, as
// Unicode and UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

// The character a stored byte stands for: 0 to 127 are ASCII, control
// characters included; 128 to 255 the IBM PC's accented letters, Greek
// letters, box-drawing and block characters and symbols.
std::uint32_t CodePage437Character(unsigned char byte);

// True when the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(const char* bytes, std::size_t count);
