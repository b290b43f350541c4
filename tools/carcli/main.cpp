// skidpelt-car: show and make car files for the game's cars folder.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QStringList>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <unistd.h>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "CarArgs.h"
#include "CarChecks.h"
#include "disk/CarFiles.h"
#include "game/Dialogs.h"
#include "ui/PictureFile.h"

namespace {

namespace fs = std::filesystem;
using skidpelt::carfiles::CarRecord;

constexpr std::string_view kValueOptions[] = {"name", "picture", "comments", "accel", "braking", "coasting", "damage"};

bool takesValue(std::string_view option) {
    for (std::string_view o : kValueOptions)
        if (o == option) return true;
    return false;
}

const char* const kHelp =
    "Usage:\n"
    "  skidpelt-car show FILE\n"
    "  skidpelt-car make OUT --name NAME --picture FILE.gif [--comments TEXT]\n"
    "                        --accel N --braking N --coasting N --damage N\n"
    "  skidpelt-car --help | --version\n"
    "\n"
    "Shows or makes a car file for Skidpelt. Options take their value as\n"
    "--opt VALUE or --opt=VALUE, each option once.\n"
    "\n"
    "  show FILE       print the seven values of a car file; a FILE without a\n"
    "                  '/' is one in your own car folder\n"
    "  make OUT        write a car file; an OUT without a '/' goes into your own\n"
    "                  car folder, $XDG_DATA_HOME/skidpelt/cars (by default\n"
    "                  ~/.local/share/skidpelt/cars), which is made when missing;\n"
    "                  the game lists files ending in .cfo\n"
    "  --name          the car's name\n"
    "  --picture       its picture, a file in the same folder as the car file\n"
    "  --comments      a line or two about the car\n"
    "  --accel         speed gained per press of Up\n"
    "  --braking       speed lost per press of Down\n"
    "  --coasting      speed lost each second without Up\n"
    "  --damage        damage the car takes before it is wrecked\n"
    "  -h, --help      show this help\n"
    "  -v, --version   show the version\n"
    "\n"
    "Texts are UTF-8, without control characters, and hold at most 126\n"
    "Windows-1252 characters; numbers run from -32768 to 32767. make warns, and\n"
    "still writes the car, when the game would not find or take its picture or\n"
    "would cut its name short. Exit status: 0 done, 1 a file could not be read\n"
    "or written, 2 a mistake on the command line.\n";

namespace carcli = skidpelt::carcli;

int usageError(const std::string& line) {
    std::cerr << "skidpelt-car: " << line << " (see skidpelt-car --help)\n";
    return 2;
}

int failure(const std::string& line) {
    std::cerr << "skidpelt-car: " << line << "\n";
    return 1;
}

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }
std::string shown(const fs::path& p) { return carcli::printable(p.string()); }

// The player's car folder for a bare name, or a line saying why there is none.
struct Located {
    std::optional<fs::path> file, userFolder;
    std::string error;
};
Located locate(const std::string& arg) {
    Located at;
    const bool bare = carcli::isBareName(arg);
    if (bare) at.userFolder = carcli::userCarFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    at.file = carcli::outputPath(arg, at.userFolder);
    if (bare && !at.file && !arg.empty() && arg != "." && arg != "..")
        at.error = "no car folder of your own: neither XDG_DATA_HOME nor HOME is set";
    return at;
}

// Why a file that exists cannot be opened for reading, in the system's words.
std::string whyUnreadable(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return "cannot be read";
}

int show(const std::string& arg) {
    const Located at = locate(arg);
    if (!at.error.empty()) return failure(at.error);
    if (!at.file) return usageError("show needs the name of a car file");
    const fs::path& file = *at.file;
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (!fs::exists(st)) {
        std::string line = "no such file: " + shown(file);
        if (at.userFolder && fs::exists(fs::path(arg), ec))
            line += " (for the one in this folder, say ./" + carcli::printable(arg) + ")";
        return failure(line);
    }
    skidpelt::carfiles::CarRecordSink sink;
    using R = skidpelt::carfiles::ReadResult;
    switch (skidpelt::carfiles::readCarFile(file, sink)) {
        case R::Ok: break;
        case R::CannotOpen:
            return failure(fs::is_regular_file(st) ? "cannot read " + shown(file) + ": " + whyUnreadable(file)
                                                   : shown(file) + " is not a regular file");
        case R::TextTooLong: return failure(shown(file) + " is not a car file: a text is longer than 126 bytes");
        case R::Truncated: return failure(shown(file) + " is not a car file: it is too short");
    }
    // A car file's texts are anyone's bytes: nothing in them may steer the terminal.
    const auto text = [](const std::string& w1252) {
        return carcli::printable(skidpelt::carfiles::windows1252ToUtf8(w1252));
    };
    const CarRecord& car = sink.car;
    std::cout << "Name:     " << text(car.name) << "\n"
              << "Picture:  " << text(car.picture) << "\n"
              << "Comments: " << text(car.comments) << "\n"
              << "Accel:    " << car.accel << "\n"
              << "Braking:  " << car.braking << "\n"
              << "Coasting: " << car.coasting << "\n"
              << "Damage:   " << car.damageLimit << "\n";
    return 0;
}

// The checks measure text and read pictures as the game does, which takes Qt's
// GUI; without a display, and with none of its chatter on standard error.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::cerr << "skidpelt-car: " << utf8(message) << "\n";
}

std::vector<std::string> warningsFor(const CarRecord& car, const fs::path& folder) {
    qInstallMessageHandler(quietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "skidpelt-car";
    static char* argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    skidpelt::ui::limitPictureDecoding();
    return carcli::carWarnings(car, folder);
}

int make(const std::string& outArg, const QCommandLineParser& parser) {
    for (const char* required : {"name", "picture", "accel", "braking", "coasting", "damage"})
        if (!parser.isSet(QString::fromLatin1(required))) return usageError(std::string("--") + required + " is missing");
    const Located at = locate(outArg);
    if (!at.error.empty()) return failure(at.error);
    if (!at.file) return usageError("make needs the name of a file to write");
    const fs::path& out = *at.file;

    carcli::MakeOptions o;
    o.name = utf8(parser.value("name"));
    o.picture = utf8(parser.value("picture"));
    o.comments = utf8(parser.value("comments"));
    o.accel = utf8(parser.value("accel"));
    o.braking = utf8(parser.value("braking"));
    o.coasting = utf8(parser.value("coasting"));
    o.damage = utf8(parser.value("damage"));
    const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
    const auto made = carcli::carFromOptions(o, folder);
    if (const auto* why = std::get_if<std::string>(&made)) return usageError(*why);
    const CarRecord& car = std::get<CarRecord>(made);

    if (at.userFolder) {
        std::error_code ec;
        fs::create_directories(*at.userFolder, ec);
        if (ec) return failure("cannot make " + shown(*at.userFolder) + ": " + ec.message());
    }
    const std::vector<std::string> warnings = warningsFor(car, folder);

    using E = skidpelt::carfiles::WriteOutcome::Error;
    const auto wrote = skidpelt::carfiles::writeCarFile(out, car);
    if (wrote.error == E::NotRegular) return failure(shown(out) + " is there and is not a regular file");
    if (!wrote) return failure("cannot write " + shown(out) + ": " + std::strerror(wrote.errorNumber));
    for (const std::string& w : warnings) std::cerr << "skidpelt-car: warning: " << w << "\n";
    if (at.userFolder) std::cout << "skidpelt-car: wrote " << shown(out) << "\n";
    return 0;
}

// An option given twice would leave one of its values unsaid.
std::optional<std::string> repeatedOption(const QCommandLineParser& parser,
                                          const std::vector<QCommandLineOption>& options) {
    const QStringList given = parser.optionNames();
    for (const QCommandLineOption& o : options) {
        qsizetype n = 0;
        for (const QString& name : o.names()) n += given.count(name);
        if (n > 1) return "--" + utf8(o.names().constLast()) + " is given more than once";
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> raw(argv + 1, argv + argc);
    if (const auto bad = skidpelt::carcli::invalidArgument(raw, takesValue)) return usageError(*bad);

    // Every argument is well-formed UTF-8 by now, so Qt gets the exact text.
    QStringList args{QStringLiteral("skidpelt-car")};
    for (std::string_view a : raw) args << QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));

    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    std::vector<QCommandLineOption> options{help, version};
    for (std::string_view o : kValueOptions)
        options.emplace_back(QString::fromLatin1(o.data(), static_cast<qsizetype>(o.size())), QString(),
                             QStringLiteral("value"));
    for (const QCommandLineOption& o : options) parser.addOption(o);
    if (!parser.parse(args)) {
        if (!parser.unknownOptionNames().isEmpty())
            return usageError("unknown option '" + carcli::printable(utf8(parser.unknownOptionNames().constFirst())) +
                              "'");
        // Qt says "Missing value after '--name'."; one line in our own style.
        std::string why = utf8(parser.errorText());
        if (!why.empty() && why.back() == '.') why.pop_back();
        if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
        return usageError(why);
    }
    if (const auto twice = repeatedOption(parser, options)) return usageError(*twice);
    if (parser.isSet(help)) {
        std::cout << kHelp;
        return 0;
    }
    if (parser.isSet(version)) {
        std::cout << "skidpelt-car " << skidpelt::VersionText() << "\n";
        return 0;
    }

    const QStringList pos = parser.positionalArguments();
    const std::string command = pos.isEmpty() ? std::string() : utf8(pos.first());
    if (command.empty()) return usageError("say show FILE or make OUT");
    if (command != "show" && command != "make")
        return usageError("unknown command '" + carcli::printable(command) + "'");
    if (pos.size() != 2) return usageError(command + " takes one file name");
    const std::string file = utf8(pos.at(1));
    if (command == "show") {
        if (!parser.optionNames().isEmpty()) return usageError("show takes no options");
        return show(file);
    }
    return make(file, parser);
}
