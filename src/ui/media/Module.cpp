// The game's own way to the sound and the pads: its media module, loaded on
// first use from beside the executable (the build tree) or from the library
// folder the install put it in, relative to the executable and never from
// anywhere the environment or the player's files could name.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "ui/audio/SilentAudio.h"
#include "ui/media/Entry.h"

namespace skidpelt::ui::media {
namespace {

std::string executableFolder() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
    std::string path(buf.data(), static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const Entry* load(std::string& why) {
    const std::string folder = executableFolder();
    if (folder.empty()) {
        why = "cannot find the game's own folder";
        return nullptr;
    }
    std::string path;
    for (const std::string& at : {folder, folder + "/" SKIDPELT_MODULE_FROM_BINDIR}) {
        if (isRegularFile(at + "/" + kModuleName)) {
            path = at + "/" + kModuleName;
            break;
        }
    }
    if (path.empty()) {
        why = std::string(kModuleName) + " not found beside " + folder + " or in " + folder + "/" SKIDPELT_MODULE_FROM_BINDIR;
        return nullptr;
    }
    // Never closed: SDL's threads run in it until the process ends.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = ::dlerror();
        why = e ? e : path + ": cannot be loaded";
        return nullptr;
    }
    using EntryFn = const Entry* (*)();
    auto entry = reinterpret_cast<EntryFn>(::dlsym(handle, kEntrySymbol));
    const Entry* e = entry ? entry() : nullptr;
    if (!e || !isOurs(*e)) {
        why = path + ": not this version's";
        return nullptr;
    }
    return e;
}

// Loaded once, by whichever asks first; a failure is told once.
const Entry* module() {
    static const Entry* const entry = [] {
        std::string why;
        const Entry* e = load(why);
        if (!e) std::cerr << ("skidpelt: no sound or gamepads, playing silently (" + why + ")\n") << std::flush;
        return e;
    }();
    return entry;
}

}  // namespace

std::unique_ptr<Audio> openAudio(Post post) {
    if (const Entry* e = module()) return std::unique_ptr<Audio>(e->openAudio(std::move(post)));
    return std::make_unique<SilentAudio>();
}

std::unique_ptr<PadSource> openGamepads(GamepadSink& sink, KeyRepeat repeat) {
    if (const Entry* e = module()) return std::unique_ptr<PadSource>(e->openGamepads(sink, repeat));
    return nullptr;
}

}  // namespace skidpelt::ui::media
