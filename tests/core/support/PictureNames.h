#pragma once
// The names car files give their pictures, and what each opens in a cars
// folder that holds `present` and these links: out/ leads out of the folder,
// secret.gif leads to a file outside it, same.gif to the first file present,
// inner/ to sub/. The game finds them through its platform's listings and the
// tools on the disk; both must open the same files.
#include <vector>

namespace skidpelt::test {

struct PictureNameCase {
    const char* what;
    const char* name;                  // as the car file gives it
    std::vector<const char*> present;  // files in the cars folder
    const char* opened;                // relative to the folder; null: refused
};

inline const std::vector<PictureNameCase> kPictureNameCases = {
    {"the exact name", "hatch.gif", {"hatch.gif", "HATCH.GIF"}, "hatch.gif"},
    {"any case", "HATCH.GIF", {"hatch.gif"}, "hatch.gif"},
    {"any case, from A to Z", "AZ.GIF", {"az.gif"}, "az.gif"},
    {"each step of a sub folder", "Sub\\Hatch.Gif", {"sub/hatch.gif"}, "sub/hatch.gif"},
    {"two that match: neither is guessed", "HATCH.GIF", {"hatch.gif", "Hatch.gif"}, "HATCH.GIF"},
    {"none that matches", "van.gif", {"hatch.gif"}, "van.gif"},
    {"climbing out stays refused", "../CARS/hatch.gif", {"hatch.gif"}, nullptr},
    {"a folder link out of the folder", "OUT/x.gif", {"hatch.gif"}, nullptr},
    {"a file link out of the folder", "secret.gif", {"hatch.gif"}, nullptr},
    {"a link that stays inside", "same.gif", {"hatch.gif"}, "same.gif"},
    {"a link to a folder inside", "inner/hatch.gif", {"sub/hatch.gif"}, "inner/hatch.gif"},
    // Car files hold Windows-1252; a disk whose names are UTF-8 spells them otherwise.
    {"a Windows-1252 name on a UTF-8 disk", "caf\xe9.gif", {"caf\xc3\xa9.gif"}, "caf\xc3\xa9.gif"},
    {"the bytes as given come first", "caf\xe9.gif", {"caf\xc3\xa9.gif", "caf\xe9.gif"}, "caf\xe9.gif"},
    {"decoded, then any case", "CAF\xe9.GIF", {"caf\xc3\xa9.gif"}, "caf\xc3\xa9.gif"},
    {"each step decoded", "d\xe9p\\caf\xe9.gif", {"d\xc3\xa9p/caf\xc3\xa9.gif"}, "d\xc3\xa9p/caf\xc3\xa9.gif"},
    {"decoded, no such file: the bytes as given", "na\xefve.gif", {"hatch.gif"}, "na\xefve.gif"},
};

}  // namespace skidpelt::test
