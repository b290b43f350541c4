#include "frontend/DialogLayouts.h"

namespace skidpelt::frontend {

namespace {

bool alone(const Control& c) { return c.count == 1 && c.step == 0 && c.first == 0; }

bool sameRows(const Control& a, const Control& b) {
    return !alone(a) && !alone(b) && a.count == b.count && a.step == b.step && a.first == b.first;
}

}  // namespace

// Rows that run side by side (a name and its count) are built line by line,
// so that a screen reader and the focus take each line as one.
std::vector<PlacedControl> placed(const DialogLayout& layout) {
    std::vector<PlacedControl> out;
    const auto add = [&](const Control& c, int i) {
        const int number = alone(c) ? -1 : c.first + i;
        std::string name = c.name;
        if (number >= 0) name += std::to_string(number);
        std::string id = c.bare ? name : std::string(layout.name) + "-" + name;
        out.push_back({&c, std::move(name), std::move(id), c.left, c.top + c.step * static_cast<float>(i), c.width,
                       c.height, number});
    };
    const auto rows = layout.controls;
    for (std::size_t at = 0; at < rows.size();) {
        std::size_t end = at + 1;
        while (end < rows.size() && sameRows(rows[at], rows[end])) ++end;
        for (int i = 0; i < rows[at].count; ++i)
            for (std::size_t k = at; k < end; ++k) add(rows[k], i);
        at = end;
    }
    return out;
}

}  // namespace skidpelt::frontend
