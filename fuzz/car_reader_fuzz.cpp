// The car reader from any bytes: the file read and the in-memory read agree,
// what a replay keeps of it reads back the same, a good read encodes back to
// the same values, an accepted picture path stays inside the cars folder, and
// the text shown is valid UTF-8 that converts back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Seeds.h"
#include "disk/CarFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace skidpelt::carfiles;

// Aborting makes the fuzzer keep the input as a crash, and unlike assert it also works in builds
// that define NDEBUG.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "car_reader_fuzz: %s\n", what);
        std::abort();
    }
}

// Counts what the reader delivered, so a failure part-way can be compared too.
struct Collect : CarValueSink {
    CarRecord car;
    // Goes up once per call, so a complete read leaves 7 here and a read that stops early leaves
    // fewer.
    int delivered = 0;
    void name(std::string v) override { car.name = std::move(v), ++delivered; }
    void picture(std::string v) override { car.picture = std::move(v), ++delivered; }
    void comments(std::string v) override { car.comments = std::move(v), ++delivered; }
    void accel(std::int16_t v) override { car.accel = v, ++delivered; }
    void braking(std::int16_t v) override { car.braking = v, ++delivered; }
    void coasting(std::int16_t v) override { car.coasting = v, ++delivered; }
    void damageLimit(std::int16_t v) override { car.damageLimit = v, ++delivered; }
};

// One file in memory, reached by a path, so the file reader costs no disk.
struct MemFile {
    // Must stay declared before path, whose initializer uses the descriptor number.
    int fd = ::memfd_create("car", 0);
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    // Emptied first, or a shorter input would keep the tail of the one before: 10 bytes after 900
    // would still read as 900. An empty input skips the write, as there is nothing to put in.
    void set(const std::uint8_t* data, std::size_t size) {
        check(::ftruncate(fd, 0) == 0 && (size == 0 || ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size)),
              "cannot fill the memory file");
    }
};

// A cars folder with a subfolder and a link that leads out of it.
struct Folder {
    // The process id keeps fuzzers that run side by side out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("skidpelt-fuzz-" + std::to_string(::getpid()));
    fs::path cars = root / "cars";
    Folder() {
        // Clears what an earlier process with the same id may have left, for instance after an
        // abort, which skips the destructor.
        fs::remove_all(root);
        fs::create_directories(cars / "sub");
        fs::create_directory_symlink(root, cars / "out");
        // The counterpart of "out": a link whose target is still inside the cars folder.
        fs::create_directory_symlink(cars / "sub", cars / "in");
    }
    ~Folder() { fs::remove_all(root); }
};

bool undefinedInCodePage(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

// Converts the bytes to UTF-8 and back. "Caf\xe9" has to return as the same four bytes, while a
// text holding \x81 has to fail on the way back, because its U+FFFD stands for no single byte.
void checkText(const std::string& bytes) {
    const std::string shown = windows1252ToUtf8(bytes);
    check(!invalidUtf8At(shown).has_value(), "shown text is not valid UTF-8");
    const TextConversion back = toWindows1252(shown);
    std::size_t undefined = 0;
    for (char c : bytes) undefined += undefinedInCodePage(static_cast<unsigned char>(c));
    if (undefined == 0) {
        check(back.ok() && back.bytes == bytes, "text does not convert back");
    } else {
        // Bytes the code page leaves undefined are shown as U+FFFD, which has no byte.
        check(back.error == TextConversion::Error::NoCodePageByte, "U+FFFD converted to a byte");
    }
}

void checkPicture(const Folder& folder, const std::string& name) {
    const auto path = picturePathOnDisk(folder.cars, name);
    if (!path) return;
    // Resolved, links and all, it still lies inside.
    const fs::path rel = fs::weakly_canonical(*path).lexically_relative(fs::weakly_canonical(folder.cars));
    check(!rel.empty() && *rel.begin() != ".." && rel != ".", "picture path outside the cars folder");
}

void makeSeeds(const fs::path& data, const skidpelt::fuzz::PutSeed& put) {
    skidpelt::fuzz::forEachSampleCar(data, [&](const std::string& name, const std::string& bytes) { put(name + ".cfo", bytes); });
    const auto enc = [](const CarRecord& c) {
        const auto b = encodeCarFile(c);
        return std::string(b.begin(), b.end());
    };
    put("empty-texts", enc({"", "x.gif", "", 0, 0, 0, 0}));
    // Each text is exactly 126 long, the picture as 4 + 122, and two of the numbers are the ends
    // of the 16-bit range.
    put("longest", enc({std::string(126, 'n'), "sub/" + std::string(122, 'p'), std::string(126, 'c'), -32768, 32767, -1, 1}));
    // \x81 and \x9d have no character in the code page, so the name takes the U+FFFD branch of
    // checkText, and the picture goes through the "in" link with a backslash.
    put("high-bytes", enc({"Caf\xe9 \x80\x81\x9d\xff", "in\\car.gif", "\r\n\t", 1, 2, 3, 4}));
    put("climbs", enc({"x", "../out/car.gif", "", 1, 1, 1, 1}));
    put("cut", enc({"x", "car.gif", "y", 5, 5, 5, 5}).substr(0, 769));
}

Folder* gFolder = nullptr;
MemFile* gFile = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Comes first because it ends the process when seeds are asked for, before a temporary folder
    // is made.
    skidpelt::fuzz::writeSeedsIfAsked(makeSeeds);
    // Static, so both objects outlive every input and the folder is removed at a normal exit.
    static Folder folder;
    static MemFile file;
    gFolder = &folder;
    gFile = &file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Collect fromMemory, fromFile;
    const ReadResult inMemory = readCarValues({data, size}, fromMemory);
    gFile->set(data, size);
    const ReadResult onDisk = readCarFile(gFile->path, fromFile);
    check(inMemory == onDisk, "file and memory reads disagree on the result");
    check(fromMemory.delivered == fromFile.delivered && fromMemory.car == fromFile.car,
          "file and memory reads disagree on the values");
    check((inMemory == ReadResult::Ok) == (fromMemory.delivered == 7), "a good read delivers all seven values");
    // A replay keeps what the reader took; the file made of it reads the same.
    const CarTaken taken = takeCarValues({data, size});
    check(taken.values == fromMemory.delivered && taken.result == inMemory, "taken otherwise than read");
    check(takeCarValues(fileAsTaken(taken)) == taken, "the file made of what was taken reads otherwise");

    const CarRecord& car = fromMemory.car;
    for (const std::string* t : {&car.name, &car.picture, &car.comments}) {
        check(t->size() <= kMaxTextLength, "text longer than 126");
        checkText(*t);
    }
    if (inMemory != ReadResult::Ok) return 0;

    const std::vector<std::uint8_t> again = encodeCarFile(car);
    Collect reread;
    check(readCarValues(again, reread) == ReadResult::Ok && reread.car == car, "encoding does not read back");
    checkPicture(*gFolder, car.picture);
    return 0;
}
