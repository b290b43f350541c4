#pragma once
// std::bit_cast, which not every standard library we build with has yet (the
// WebAssembly toolchain's libc++ lacks it).
#include <cstring>
#include <type_traits>

namespace skidpelt {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bitCast(const From& from) {
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

}  // namespace skidpelt
