// The disk beneath the desktop from any bytes: a folder of files, folders,
// links (inside, out of it, nowhere) and FIFOs made as the bytes say, then
// listed, read and recorded into as they say. A listing names what is there as
// what it is, a read gives the file's bytes or the right refusal, and a file
// written as it grows holds what was last written, or after a write that could
// not be finished (a file-size limit) what it held before.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Seeds.h"
#include "disk/Files.h"

namespace {

namespace fs = std::filesystem;
using namespace skidpelt;
using namespace skidpelt::files;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "disk_fuzz: %s\n", what);
        std::abort();
    }
}

// The bytes as a stream of small numbers; zeros once they run out.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::size_t upTo(std::size_t n) { return n == 0 ? 0 : (byte() | std::size_t{byte()} << 8) % (n + 1); }
    std::string bytes(std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n && more(); ++i) out += static_cast<char>(byte());
        return out;
    }
};

constexpr const char* kNames[] = {"a.cfo", "b", "car.gif", "sub", "\xff\xfe", "x y", "l1", "l2"};

// What the folder holds as the bytes made it.
struct Made {
    enum Kind { File, Folder, Fifo, LinkToFile, LinkToFolder, LinkOut, Dangling };
    Kind kind;
    std::string bytes;
};

struct World {
    fs::path root = fs::temp_directory_path() / ("skidpelt-disk-fuzz-" + std::to_string(::getpid()));
    fs::path top = root / "top";    // the folder listed
    fs::path outside = root / "outside.bin";
    std::map<std::string, Made> made;

    void reset() {
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::create_directories(top);
        std::ofstream(outside, std::ios::binary) << "outside";
        made.clear();
    }
    std::string path(const std::string& name) const { return (top / name).string(); }
    void remove(const std::string& name) {
        std::error_code ec;
        fs::remove_all(top / name, ec);
        made.erase(name);
    }
    void make(const std::string& name, Made::Kind kind, const std::string& bytes) {
        remove(name);
        const std::string p = path(name);
        bool ok = true;
        switch (kind) {
            case Made::File: std::ofstream(p, std::ios::binary) << bytes; break;
            case Made::Folder: ok = fs::create_directory(p); break;
            case Made::Fifo: ok = ::mkfifo(p.c_str(), 0600) == 0; break;
            case Made::LinkToFile: ok = ::symlink("l-file", p.c_str()) == 0; break;
            case Made::LinkToFolder: ok = ::symlink(".", p.c_str()) == 0; break;
            case Made::LinkOut: ok = ::symlink(outside.c_str(), p.c_str()) == 0; break;
            case Made::Dangling: ok = ::symlink("nowhere", p.c_str()) == 0; break;
        }
        check(ok, "cannot make what the bytes ask for");
        made[name] = {kind, bytes};
        // The file a link to a file leads to, beside it.
        if (kind == Made::LinkToFile && !made.count("l-file")) {
            std::ofstream(path("l-file"), std::ios::binary) << bytes;
            made["l-file"] = {Made::File, bytes};
        }
    }
    // What a name leads to, links followed.
    const Made* resolved(const std::string& name) const {
        const auto it = made.find(name);
        if (it == made.end()) return nullptr;
        if (it->second.kind == Made::LinkToFile) return resolved("l-file");
        return &it->second;
    }
};

void listAndCheck(World& w) {
    const FolderListing listing = listFolder(w.top.string());
    check(listing.ok(), "the folder cannot be listed");
    check(listing.entries.size() == w.made.size(), "a listing of other entries than there are");
    for (const FolderEntry& e : listing.entries) {
        const auto it = w.made.find(e.name);
        check(it != w.made.end(), "a name listed that is not there");
        const Made::Kind k = it->second.kind;
        const EntryKind want = k == Made::File || k == Made::LinkToFile || k == Made::LinkOut ? EntryKind::File
                               : k == Made::Folder || k == Made::LinkToFolder              ? EntryKind::Folder
                                                                                            : EntryKind::Other;
        check(e.kind == want, "an entry listed as another kind");
        check(e.leadsOut == (k == Made::LinkOut), "a link said to lead out, or not");
    }
    check(listFolder(w.outside.string()).error == FileError::NotFolder, "a file listed as a folder");
    check(listFolder((w.top / "none").string()).error == FileError::Missing, "nothing listed as something");
    check(listFolder("").error == FileError::Missing, "the empty path listed");
    check(readRegularFile("", 10).error == FileError::Missing, "the empty path read");
    GrowingFile nowhere;
    check(nowhere.open((w.top / "none" / "x.skr").string()) == std::strerror(ENOENT), "a file made where no folder is");
    check(nowhere.open("") == std::strerror(ENOENT) && !nowhere.write({}, {}).empty(), "the empty path written");
}

void readAndCheck(World& w, const std::string& name, std::size_t limit) {
    const FileContents got = readRegularFile(w.path(name), limit);
    const auto it = w.made.find(name);
    FileError want = FileError::Missing;
    std::string bytes;
    if (it != w.made.end()) {
        switch (it->second.kind) {
            case Made::File:
            case Made::LinkToFile: bytes = w.resolved(name)->bytes; break;
            case Made::LinkOut: bytes = "outside"; break;
            case Made::Dangling: break;
            case Made::Folder:
            case Made::LinkToFolder:
            case Made::Fifo: want = FileError::NotRegular; break;
        }
        if (it->second.kind != Made::Dangling && want == FileError::Missing) want = FileError::None;
    }
    if (want == FileError::None && bytes.size() > limit) want = FileError::TooLarge;
    check(got.error == want, "a read refused otherwise than it should be");
    if (want == FileError::None)
        check(std::string(got.bytes.begin(), got.bytes.end()) == bytes, "a read gives other bytes");
    else
        check(got.bytes.empty(), "a refused read gives bytes");
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A file written as it grows, step by step as the bytes say.
void growAndCheck(World& w, const std::string& name, Input& in) {
    const std::string p = w.path(name);
    const auto was = w.made.find(name);
    const bool regular = was == w.made.end() || was->second.kind == Made::File;
    const std::string before = regular && was != w.made.end() ? was->second.bytes : std::string();
    auto file = std::make_unique<GrowingFile>();
    const std::string error = file->open(p);
    check(error.empty() == regular, "a growing file opened on what is no regular file, or refused on one");
    if (!regular) {
        check(w.made.count(name) == 1, "what was there is gone");
        return;
    }
    check(contents(p) == before, "opened, the file no longer holds what it held");
    GrowingFile second;
    check(second.open(p) == "another game is recording to it", "a second recorder let in");

    std::string settled, tail, holds = contents(p);
    for (int step = 0, steps = in.byte() % 6; step < steps; ++step) {
        settled += in.bytes(in.upTo(300));
        tail = in.bytes(in.upTo(40));
        const bool limited = in.byte() % 4 == 0;
        rlimit old{};
        if (limited) {
            // Past the limit a write fails; libFuzzer's own handler, set after
            // our start, would end the run there.
            std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &old);
            const rlimit small{static_cast<rlim_t>(in.upTo(600)), old.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        const std::string error = file->write(bytesOf(settled), bytesOf(tail));
        if (limited) ::setrlimit(RLIMIT_FSIZE, &old);
        if (error.empty()) holds = settled + tail;
        check(contents(p) == holds, error.empty() ? "a write left other bytes" : "a failed write left other bytes");
        if (!error.empty()) {
            // A write that failed leaves the file as it was; the next starts again from there.
            file = std::make_unique<GrowingFile>();
            check(file->open(p).empty(), "cannot open again after a failed write");
            settled.clear();
        }
    }
    file.reset();
    w.made[name] = {Made::File, holds};
    check(second.open(p).empty(), "the file held after its recorder went");
}

// Inputs as the ops read them: an op and a name, then what the op takes.
struct Seed {
    std::string bytes;
    Seed& op(int code, int name) { return raw({code, name}); }
    Seed& raw(std::initializer_list<int> values) {
        for (int v : values) bytes += static_cast<char>(v);
        return *this;
    }
    Seed& number(int n) { return raw({n & 0xFF, n >> 8}); }  // an upTo(N) of n
    Seed& text(const std::string& t) {
        number(static_cast<int>(t.size()));
        bytes += t;
        return *this;
    }
};

void makeSeeds(const fs::path&, const skidpelt::fuzz::PutSeed& put) {
    put("files-and-reads", Seed()
                               .op(0, 0).text("hello")
                               .op(0, 2).text("GI")
                               .op(6, 0).number(16)
                               .op(6, 0).number(3)
                               .op(6, 7).number(16)
                               .op(5, 0)
                               .bytes);
    put("links", Seed()
                     .op(3, 6).raw({0}).text("abc")
                     .op(3, 7).raw({1}).text("")
                     .op(3, 1).raw({2}).text("")
                     .op(3, 5).raw({3}).text("")
                     .op(5, 0)
                     .op(6, 6).number(16)
                     .op(6, 1).number(16)
                     .op(6, 5).number(16)
                     .op(6, 7).number(16)
                     .bytes);
    put("fifo-and-folder", Seed().op(1, 3).op(2, 1).op(5, 0).op(6, 3).number(16).op(6, 1).number(16)
                               .op(7, 1).raw({0}).op(7, 3).raw({0}).bytes);
    put("grows", Seed()
                     .op(7, 0).raw({3})
                     .text("abcdefghijklmnopqrstuvwxyz012345").text("END!").raw({1})
                     .text("ABCDEFGHIJKLMNOP").text("EN").raw({0}).number(80)
                     .text(std::string(70, 'x')).text("").raw({0}).number(60)
                     .bytes);
    put("grows-over-an-older-file",
        Seed().op(0, 2).text(std::string(64, 'o')).op(7, 2).raw({1}).text("newer!!!").text("EN").raw({1}).bytes);
    put("refuses", Seed().op(3, 6).raw({0}).text("").op(7, 6).raw({0}).op(7, 4).raw({1}).text("x").text("").raw({1}).bytes);
}

World* gWorld = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    skidpelt::fuzz::writeSeedsIfAsked(makeSeeds);
    static World world;
    gWorld = &world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = *gWorld;
    w.reset();
    Input in{data, size};
    for (int ops = 0; in.more() && ops < 32; ++ops) {
        const std::uint8_t op = in.byte() % 8;
        const std::string name = kNames[in.byte() % std::size(kNames)];
        switch (op) {
            case 0: w.make(name, Made::File, in.bytes(in.upTo(2000))); break;
            case 1: w.make(name, Made::Folder, {}); break;
            case 2: w.make(name, Made::Fifo, {}); break;
            case 3: {
                static constexpr Made::Kind kLinks[] = {Made::LinkToFile, Made::LinkToFolder, Made::LinkOut, Made::Dangling};
                w.make(name, kLinks[in.byte() % 4], in.bytes(in.upTo(100)));
                break;
            }
            case 4: w.remove(name); break;
            case 5: listAndCheck(w); break;
            case 6: readAndCheck(w, name, in.upTo(2100)); break;
            case 7: growAndCheck(w, name, in); break;
        }
    }
    listAndCheck(w);
    return 0;
}
