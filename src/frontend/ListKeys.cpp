#include "frontend/ListKeys.h"

#include <algorithm>
#include <string_view>

#include "frontend/KeyTable.h"

namespace skidpelt::frontend {

namespace {

// A named key's virtual key, from the one key table.
constexpr int named(std::string_view qtName) {
#define SKIDPELT_KEY_OF(vk, qt, ...) \
    if (qtName == #qt) return vk;
    SKIDPELT_NAMED_KEYS(SKIDPELT_KEY_OF)
#undef SKIDPELT_KEY_OF
    return 0;
}

constexpr int kUp = named("Up"), kDown = named("Down"), kHome = named("Home"), kEnd = named("End");
static_assert(kUp != 0 && kDown != 0 && kHome != 0 && kEnd != 0);

}  // namespace

int listStep(int virtualKey, int current, int rows) {
    if (rows <= 0) return -1;
    const int last = rows - 1;
    if (virtualKey == kEnd) return last;
    if (virtualKey == kHome || current < 0) return virtualKey == kUp || virtualKey == kDown || virtualKey == kHome ? 0 : -1;
    if (virtualKey == kUp) return std::clamp(current - 1, 0, last);
    if (virtualKey == kDown) return std::clamp(current + 1, 0, last);
    return -1;
}

}  // namespace skidpelt::frontend
