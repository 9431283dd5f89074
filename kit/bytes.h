// bytes.h - copying the few bytes that make up a field, a number or a piece
// of markup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies count bytes, at most MaxCount, from `from` to `to`; the two ranges
// may overlap. A row is put together from a dozen or more copies of a few
// to a few dozen bytes. Up to 64 bytes are copied here by loading them all,
// as two overlapping pieces of a fixed size, and then storing them: no
// call, no loop, and overlapping ranges come out right. Longer copies are
// left to the C library's memmove. (musl's memcpy and memmove are `rep
// movs` loops, whose start costs more than such a short copy itself.)
// MaxCount, the size of the smaller of the two objects, leaves out the
// pieces that cannot fit. Always in line, where the compiler sees what it
// can of count.
//
// The compiler cannot always see that count stays within both objects (it
// loses track of a length byte's range, and of a literal's strlen), and
// then warns of the larger pieces on paths that never run for them: those
// warnings are off in here, and only in here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
template <std::size_t MaxCount>
[[gnu::always_inline]] inline void MoveBytes(void* to, const void* from, std::size_t count)
{
    auto* target = static_cast<unsigned char*>(to);
    const auto* source = static_cast<const unsigned char*>(from);
    // The first and the last sizeof(Piece) bytes: together they cover
    // count bytes when sizeof(Piece) <= count <= 2 * sizeof(Piece).
    auto copyEnds = [&](auto piece) {
        using Piece = decltype(piece);
        Piece head;
        Piece tail;
        std::memcpy(&head, source, sizeof(Piece));
        std::memcpy(&tail, source + count - sizeof(Piece), sizeof(Piece));
        std::memcpy(target, &head, sizeof(Piece));
        std::memcpy(target + count - sizeof(Piece), &tail, sizeof(Piece));
    };
    struct Bytes16 {
        std::uint64_t a, b;
    };
    struct Bytes32 {
        std::uint64_t a, b, c, d;
    };
    if (count <= 1) {
        if (count == 1)
            *target = *source;
        return;
    }
    if constexpr (MaxCount >= 2) {
        if (count <= 3) {
            copyEnds(std::uint16_t{});
            return;
        }
    }
    if constexpr (MaxCount >= 4) {
        if (count <= 7) {
            copyEnds(std::uint32_t{});
            return;
        }
    }
    if constexpr (MaxCount >= 8) {
        if (count <= 15) {
            copyEnds(std::uint64_t{});
            return;
        }
    }
    if constexpr (MaxCount >= 16) {
        if (count <= 31) {
            copyEnds(Bytes16{});
            return;
        }
    }
    if constexpr (MaxCount >= 32) {
        if (count <= 64) {
            copyEnds(Bytes32{});
            return;
        }
    }
    if constexpr (MaxCount > 64)
        std::memmove(to, from, count);
}
#pragma GCC diagnostic pop

// The number of elements of an array. <iterator>'s std::size would pull
// in locale headers that musl's C headers cannot serve.
template <typename T, std::size_t N>
constexpr std::size_t CountOf(const T (&)[N])
{
    return N;
}
