#pragma once
// The replay file: a header, then every input the game took, in order, with its
// moment on the program's clock, and what the platform answered the game's
// questions with (folder listings, files, pictures, text sizes, window
// metrics), so that a replay runs the same game whatever files are present
// when it is watched. It carries only what the game took: of a car file the
// values it read, of a picture its size, and the bytes of the car's picture
// where the game showed it. Format 1 kept what a car choice came to instead of
// the files, format 2 every car file whole; both are still read.
//
// Layout (numbers little-endian, "varint" is unsigned LEB128):
//   header   magic 89 53 4B 52 0D 0A 1A 0A, u16 format, u16 x3 game version,
//            u64 seed, u32 time of day at the start (ms since midnight),
//            varint n + n bytes of header extension (skipped)
//   records  one kind byte each, then its fields; the last one is End.
//            Inputs carry the milliseconds since the previous input (varint),
//            so moments never go back. 0x80..0xFF is Timer1 firing after
//            (kind - 0x80) ms, the one input that comes hundreds of times a
//            second. 0x60..0x7F are extensions: varint n + n bytes, skipped, so
//            a later build can add records that this one passes over.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "carfiles/CarFile.h"
#include "game/Numeric.h"
#include "game/Platform.h"

namespace skidpelt::replay {

inline constexpr std::array<std::uint8_t, 8> kMagic{0x89, 'S', 'K', 'R', '\r', '\n', 0x1A, '\n'};
inline constexpr std::uint16_t kFormatVersion = 3;  // the one written

// Limits a reader holds every length to, besides what is left of the file. The
// recorder holds what the platform answers the game to the same limits, played
// or recorded, so whatever the game meets is what a replay can hold.
inline constexpr std::size_t kMaxReplayBytes = 256u << 20;
inline constexpr std::size_t kMaxHeaderExtension = 64u << 10;
inline constexpr std::size_t kMaxExtensionRecord = 1u << 20;
inline constexpr std::size_t kMaxName = 4096;              // a file name or path
inline constexpr std::size_t kMaxListing = 65536;          // names in a listing
inline constexpr std::size_t kMaxFileBytes = 1u << 20;     // a file the game reads
inline constexpr std::size_t kMaxPictureBytes = 8u << 20;  // a car picture's file
// A picture: width × height in pixels, 8 MiB of them at 4 bytes each, no more
// than the desktop decodes. Formats 1 and 2 held each side to 4096 instead.
inline constexpr std::uint64_t kMaxPicturePixels = 1u << 21;
inline constexpr int kMaxPictureSideBefore3 = 4096;
inline constexpr std::uint32_t kMillisecondsPerDay = 86'400'000;

// True for a picture of this size that a recording of `format` can hold.
bool pictureFits(std::uint64_t width, std::uint64_t height, std::uint16_t format = kFormatVersion);

struct Header {
    std::uint16_t format = kFormatVersion;
    std::array<std::uint16_t, 3> gameVersion{};  // major, minor, revision
    std::uint64_t seed = 0;
    std::uint32_t startTimeOfDayMs = 0;
    bool operator==(const Header&) const = default;
};

// The time of day the game is given during an input at `momentMs`: it follows
// the inputs' moments, so a replay gives the game the same times.
float timeOfDayAt(std::uint32_t startTimeOfDayMs, std::uint64_t momentMs);

enum class MenuCommand : std::uint8_t { NewGame, Exit, Music, Sound, Pause, About };
inline constexpr int kMenuCommands = 6;
enum class Player : std::uint8_t { Midi, Wav };

// A picture the game loaded: its size, and the file's bytes where they are kept
// (car pictures, so that a replay can show the car it was played with).
struct PictureInfo {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const PictureInfo&) const = default;
};

enum class Ending : std::uint8_t { Running, Won, LostOutOfTime, LostWrecked };
inline constexpr int kEndings = 4;

// Where a session stopped; the End record holds the one the recording ended with.
struct FinalState {
    std::uint32_t roundsPlayed = 0;  // rounds ended, and the one running if any
    i16 skill = 0;
    i16 score = 0;
    i16 carDamage = 0;
    i16 obstaclesHit = 0;
    i16 animalsLeft = 0;
    Ending ending = Ending::Running;
    std::uint64_t rngState = 0;      // a different draw anywhere shows here
    bool operator==(const FinalState&) const = default;
};

// "rounds played 2, score 85, damage 12, obstacles hit 1, lost: out of time"
std::string describe(const FinalState& s);
const char* describe(Ending e);

// Inputs: what the platform hands the game.
struct TimerFired { TimerId timer = TimerId::Timer1; bool operator==(const TimerFired&) const = default; };
struct KeyDown { i16 code = 0; i16 shift = 0; bool operator==(const KeyDown&) const = default; };
struct KeyUp { i16 code = 0; i16 shift = 0; bool operator==(const KeyUp&) const = default; };
struct Menu { MenuCommand command = MenuCommand::NewGame; bool operator==(const Menu&) const = default; };
struct PlayerDone { Player player = Player::Midi; bool operator==(const PlayerDone&) const = default; };
struct MainWindowClosed { bool operator==(const MainWindowClosed&) const = default; };
struct CarCancel { bool operator==(const CarCancel&) const = default; };
struct CarOK { bool operator==(const CarOK&) const = default; };
struct CarCloseBox { bool operator==(const CarCloseBox&) const = default; };
struct ReportOK { bool operator==(const ReportOK&) const = default; };
struct SkillChosen { i16 skill = 1; bool operator==(const SkillChosen&) const = default; };
struct CheatCloseBox { bool operator==(const CheatCloseBox&) const = default; };
struct AboutOK { bool operator==(const AboutOK&) const = default; };
struct VictoryButton { bool yes = true; bool operator==(const VictoryButton&) const = default; };
// The play-again question's answer and the message box's OK.
struct Answer { bool yes = true; bool operator==(const Answer&) const = default; };
struct MessageOK { bool operator==(const MessageOK&) const = default; };
// A car file clicked in Select Car; the dialog reads it through the platform.
struct CarClicked { std::string file; bool operator==(const CarClicked&) const = default; };
// Format 1: a car file clicked, as it came out: the seven values the game state
// held afterwards (some new, some old after a failure), whether it said
// "Invalid File", and the picture it showed.
struct CarSelected {
    std::string file;
    bool valid = false;
    carfiles::CarRecord car;
    std::optional<PictureInfo> picture;
    bool operator==(const CarSelected&) const = default;
};

// Answers to the game's own questions, in the order it asked them. A path is
// relative to the program's folder; one in the player's own car folder begins
// with kPlayerCars.
struct FolderListed {
    std::string path;
    FolderListing listing;
    bool operator==(const FolderListed&) const = default;
};
// Format 2: a file the game read, whole.
struct FileRead {
    std::string path;
    FileContents contents;
    bool operator==(const FileRead&) const = default;
};
// Format 3: a car file the game read, by what it took from it; of a file it
// refused, only the values read before the fault. Its size and digest tell the
// file to whoever has it.
struct CarFileRead {
    std::string path;
    FileError error = FileError::None;  // and when there is one, nothing else
    std::uint32_t size = 0;
    std::array<std::uint8_t, 32> digest{};
    carfiles::CarTaken taken;
    bool operator==(const CarFileRead&) const = default;
};
// What userCarFolder() answered: none, the program's own cars, or a folder of the player's.
enum class CarFolder : std::uint8_t { None, TheProgramsCars, Own };
struct CarFolderGiven { CarFolder folder = CarFolder::None; bool operator==(const CarFolderGiven&) const = default; };
struct PictureLoaded {
    std::string path;
    std::optional<PictureInfo> picture;  // none: missing or not a picture
    // Bytes as the car picture recorded last (in format 1: as the last car selected).
    bool sameAsSelection = false;
    bool operator==(const PictureLoaded&) const = default;
};
// Format 1: the names Select Car listed.
struct CarList { std::vector<std::string> files; bool operator==(const CarList&) const = default; };
// Format 1: whether a data folder was there when the game looked at start.
struct FolderFound {
    std::string path;
    bool present = false;
    bool operator==(const FolderFound&) const = default;
};
struct TextMeasured { TextSize size; bool operator==(const TextMeasured& o) const { return size.width == o.size.width && size.height == o.size.height; } };
// The window metrics changed; the game asked `callsBefore` times since the last change.
struct MetricsChanged {
    std::uint32_t callsBefore = 0;
    WindowMetrics metrics;
    bool operator==(const MetricsChanged& o) const {
        return callsBefore == o.callsBefore && metrics.outerWidth == o.metrics.outerWidth &&
               metrics.outerHeight == o.metrics.outerHeight && metrics.screenTop == o.metrics.screenTop;
    }
};
struct End { FinalState state; bool operator==(const End&) const = default; };

using Record = std::variant<TimerFired, KeyDown, KeyUp, Menu, PlayerDone, MainWindowClosed, CarClicked, CarSelected,
                            CarCancel, CarOK, CarCloseBox, ReportOK, SkillChosen, CheatCloseBox, AboutOK, VictoryButton,
                            Answer, MessageOK, FolderListed, FileRead, CarFileRead, CarFolderGiven, CarList, PictureLoaded,
                            TextMeasured, MetricsChanged, FolderFound, End>;

// The player's own car folder as a recording names it; where it lies stays at home.
inline constexpr std::string_view kPlayerCars = "~cars";
// A picture in the program's or the player's cars, which the recording carries along.
bool isCarPicture(std::string_view relativePath);

// True for the records that are inputs and carry a moment.
bool isInput(const Record& r);
// "a key press", "the report's OK", ... for error messages.
const char* describe(const Record& r);

struct Event {
    std::uint64_t at = 0;  // the moment of the input, or of the input the answer belongs to
    Record record;
};

// Writes a replay into memory, record by record.
class Writer {
public:
    explicit Writer(const Header& header);
    // A moment before the last one is taken as the last one.
    void add(std::uint64_t at, const Record& record);
    std::uint64_t lastMoment() const { return last_; }
    const std::vector<std::uint8_t>& bytes() const { return out_; }
    // What would follow bytes() if `end` were added now, without adding it: a
    // replay that ends here. It is made longer, where bytes() and it would come
    // short of `atLeast`, by a record that readers skip.
    std::vector<std::uint8_t> endingAt(std::uint64_t at, const End& end, std::size_t atLeast = 0) const;

private:
    static void put(std::vector<std::uint8_t>& o, std::uint64_t& last, std::uint64_t at, const Record& record);
    std::vector<std::uint8_t> out_;
    std::uint64_t last_ = 0;
};

// Reads a replay from memory, one record at a time. Any fault in the file
// stops it with a one-line reason in error().
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const Header& header() const { return header_; }

    // The next record without taking it (it may be moved from before pop());
    // null after End or an error.
    Event* peek();
    void pop() { have_ = false; }
    // True once End has been read and nothing follows it.
    bool finished() const { return finished_; }

private:
    void readHeader();
    bool read(Event& e);
    void fail(std::string why);

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    Header header_;
    std::string error_;
    Event next_;
    bool have_ = false;
    bool finished_ = false;
    std::uint64_t moment_ = 0;
};

// Reads every record once: "" when the file is sound, otherwise why not.
std::string check(std::span<const std::uint8_t> bytes);

}  // namespace skidpelt::replay
