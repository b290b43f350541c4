#pragma once
// Replays recorded by earlier builds, as players keep them: tests/core/fixtures,
// compiled in by name.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace skidpelt::test {

const std::map<std::string, std::vector<std::uint8_t>>& replayFixtures();

}  // namespace skidpelt::test
