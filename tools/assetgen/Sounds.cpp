#include "Assets.h"
namespace assetgen { void writeSounds(const std::filesystem::path&) {} }
