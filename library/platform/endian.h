#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace vkb {

// The order of the bytes of a number in a file or a buffer.
enum class Endian : uint8_t {
    kLittle,  // least significant byte first
    kBig,     // most significant byte first
};

// The order of the machine the library runs on.
constexpr Endian HostEndian() {
    return std::endian::native == std::endian::big ? Endian::kBig : Endian::kLittle;
}

template <typename T>
constexpr T ByteSwap(T value) {
    static_assert(std::is_unsigned_v<T> && sizeof(T) <= 8);
    if constexpr (sizeof(T) == 1) {
        return value;
    } else if constexpr (sizeof(T) == 2) {
        return __builtin_bswap16(value);
    } else if constexpr (sizeof(T) == 4) {
        return __builtin_bswap32(value);
    } else {
        return __builtin_bswap64(value);
    }
}

// The one place where bytes become numbers and numbers become bytes. The
// span's extent is the number's width, so a width mistake does not compile.
template <typename T>
T Decode(std::span<const uint8_t, sizeof(T)> bytes, Endian endian) {
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return endian == HostEndian() ? value : ByteSwap(value);
}

template <typename T>
void Encode(T value, std::span<uint8_t, sizeof(T)> out, Endian endian) {
    if (endian != HostEndian()) value = ByteSwap(value);
    std::memcpy(out.data(), &value, sizeof value);
}

}  // namespace vkb
