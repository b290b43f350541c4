#pragma once
// What a platform answers when the game lists a folder or reads a file. The
// game never touches a disk itself: the desktop answers from its file system,
// the browser from the files it holds, tests and replays from memory.
//
// Paths are the game's own: programFolder() or userCarFolder(), then '/' and
// one name per step. The game never forms a ".." step or a trailing '/'.
// Names are bytes, as the platform keeps them (not always UTF-8).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skidpelt {

enum class FileError : std::uint8_t {
    None,
    Missing,     // nothing by that name, or a step on the way that is not a folder
    NotRegular,  // a file was to be read and this is a folder, FIFO, socket or device
    NotFolder,   // a folder was to be listed and this is something else
    TooLarge,    // larger than the reader's limit
    Unreadable,  // permissions, I/O errors
};

// "no such file", "not a regular file", ... for one line on standard error.
const char* describe(FileError error);

struct FileContents {
    std::vector<std::uint8_t> bytes;  // the whole file; empty on an error
    FileError error = FileError::None;
    bool ok() const { return error == FileError::None; }
    bool operator==(const FileContents&) const = default;
};

enum class EntryKind : std::uint8_t {
    File,    // a regular file, or a link to one
    Folder,  // a folder, or a link to one
    Other,   // a FIFO, socket, device or a link that leads nowhere
};

struct FolderEntry {
    std::string name;  // one step
    EntryKind kind = EntryKind::File;
    // A symbolic link whose target lies outside the folder listed. A name from
    // a car file may not be followed through one.
    bool leadsOut = false;
    bool operator==(const FolderEntry&) const = default;
};

struct FolderListing {
    std::vector<FolderEntry> entries;  // in no particular order; empty on an error
    FileError error = FileError::None;
    bool ok() const { return error == FileError::None; }
    bool operator==(const FolderListing&) const = default;
};

}  // namespace skidpelt
