#include "files/PlatformFiles.h"

namespace skidpelt {

const char* describe(FileError error) {
    switch (error) {
        case FileError::None: return "read";
        case FileError::Missing: return "no such file";
        case FileError::NotRegular: return "not a regular file";
        case FileError::NotFolder: return "not a folder";
        case FileError::TooLarge: return "too large";
        case FileError::Unreadable: return "cannot be read";
    }
    return "cannot be read";
}

}  // namespace skidpelt
