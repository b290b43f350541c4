#include "Assets.h"
namespace assetgen { void writeTunes(const std::filesystem::path&) {} }
