/*
 * Gives the asset tests the data folder, fixed at compile time by SKIDPELT_TEST_DATA_DIR, and
 * whole files as bytes.
 */
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace assettest {

inline std::filesystem::path dataFolder() { return SKIDPELT_TEST_DATA_DIR; }

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace assettest
