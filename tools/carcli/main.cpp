// skidpelt-car: show and make car files for the game's cars folder.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "CarArgs.h"
#include "disk/CarFiles.h"
#include "game/Dialogs.h"

namespace {

namespace fs = std::filesystem;
using skidpelt::carfiles::CarRecord;

// The one list behind both takesValue and the parser set up in main, so the UTF-8 check and Qt
// agree on which options take a value. A new option also needs its place in make, in MakeOptions
// and in the help text.
constexpr std::string_view kValueOptions[] = {"name", "picture", "comments", "accel", "braking", "coasting", "damage"};

bool takesValue(std::string_view option) {
    for (std::string_view o : kValueOptions)
        if (o == option) return true;
    return false;
}

// The limits and exit statuses are written out by hand here. They have to be kept in step with
// carFromOptions, usageError and the returns in show and make.
const char* const kHelp =
    "Usage:\n"
    "  skidpelt-car show FILE\n"
    "  skidpelt-car make OUT --name NAME --picture FILE.gif [--comments TEXT]\n"
    "                        --accel N --braking N --coasting N --damage N\n"
    "  skidpelt-car --help | --version\n"
    "\n"
    "Shows or makes a car file for Skidpelt. Options take their value as\n"
    "--opt VALUE or --opt=VALUE.\n"
    "\n"
    "  show FILE       print the seven values of a car file\n"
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
    "  --version       show the version\n"
    "\n"
    "Texts are UTF-8 and hold at most 126 Windows-1252 characters; numbers run\n"
    "from -32768 to 32767. Exit status: 0 done, 1 a file could not be read or\n"
    "written, 2 a mistake on the command line.\n";

// Returns the exit status, so a caller can report and leave in one statement. Status 2 is for
// mistakes on the command line; trouble with files returns 1.
int usageError(const std::string& line) {
    std::cerr << "skidpelt-car: " << line << " (see skidpelt-car --help)\n";
    return 2;
}

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// The record holds Windows-1252 bytes, so its texts are converted before they reach the terminal;
// the file name is printed as it was given.
int show(const std::string& file) {
    const auto car = skidpelt::carfiles::readCarRecord(file);
    if (!car) {
        std::cerr << "skidpelt-car: " << file << " is not a readable car file\n";
        return 1;
    }
    using skidpelt::carfiles::windows1252ToUtf8;
    std::cout << "Name:     " << windows1252ToUtf8(car->name) << "\n"
              << "Picture:  " << windows1252ToUtf8(car->picture) << "\n"
              << "Comments: " << windows1252ToUtf8(car->comments) << "\n"
              << "Accel:    " << car->accel << "\n"
              << "Braking:  " << car->braking << "\n"
              << "Coasting: " << car->coasting << "\n"
              << "Damage:   " << car->damageLimit << "\n";
    return 0;
}

// Works in stages, each ending the run on failure: required options, target path, car folder,
// record, file. Nothing is written to the car file until the whole record has passed its checks.
int make(const std::string& outArg, const QCommandLineParser& parser) {
    namespace carcli = skidpelt::carcli;
    // --comments is left out because it is optional; when it is not given, parser.value yields an
    // empty string and the car gets empty comments.
    for (const char* required : {"name", "picture", "accel", "braking", "coasting", "damage"})
        if (!parser.isSet(QString::fromLatin1(required))) return usageError(std::string("--") + required + " is missing");
    const bool bare = carcli::isBareName(outArg);
    const auto userFolder =
        bare ? carcli::userCarFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) : std::nullopt;
    // outputPath answers with nothing both for a bad name and for a missing car folder. Catching
    // the missing folder first gives it its own message and status 1, while "", "." and ".." go on
    // to the usage error with status 2.
    if (bare && !outArg.empty() && outArg != "." && outArg != ".." && !userFolder) {
        std::cerr << "skidpelt-car: no car folder of your own: neither XDG_DATA_HOME nor HOME is set\n";
        return 1;
    }
    const auto target = carcli::outputPath(outArg, userFolder);
    if (!target) return usageError("make needs the name of a file to write");
    const fs::path out = *target;
    if (bare) {
        std::error_code ec;
        // The error_code form does not throw for a failed creation, which matters as nothing in
        // this program catches exceptions. A folder that is already there is no error.
        fs::create_directories(*userFolder, ec);
        if (ec) {
            std::cerr << "skidpelt-car: cannot make " << userFolder->string() << ": " << ec.message() << "\n";
            return 1;
        }
    }

    carcli::MakeOptions o;
    o.name = utf8(parser.value("name"));
    o.picture = utf8(parser.value("picture"));
    o.comments = utf8(parser.value("comments"));
    o.accel = utf8(parser.value("accel"));
    o.braking = utf8(parser.value("braking"));
    o.coasting = utf8(parser.value("coasting"));
    o.damage = utf8(parser.value("damage"));
    // The picture is checked against the folder the car file goes into: for "mine/red.cfo" that is
    // "mine", and for a bare name the player's own car folder.
    const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
    const auto made = carcli::carFromOptions(o, folder);
    if (const auto* why = std::get_if<std::string>(&made)) return usageError(*why);

    using E = skidpelt::carfiles::WriteOutcome::Error;
    const auto wrote = skidpelt::carfiles::writeCarFile(out, std::get<CarRecord>(made));
    // Asked before the general test, so that a folder or device at that path gets a message that
    // says what is in the way.
    if (wrote.error == E::NotRegular) {
        std::cerr << "skidpelt-car: " << out.string() << " is there and is not a regular file\n";
        return 1;
    }
    if (!wrote) {
        std::cerr << "skidpelt-car: cannot write " << out.string() << "\n";
        return 1;
    }
    // With a bare name the user never typed the folder, so the full path is shown. A path given in
    // full is written without a word.
    if (bare) std::cout << "skidpelt-car: wrote " << out.string() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The views point into argv, which lives as long as the program does.
    std::vector<std::string_view> raw(argv + 1, argv + argc);
    // Has to run on the raw bytes, before fromUtf8 below replaces bad ones and hides where they
    // were.
    if (const auto bad = skidpelt::carcli::invalidArgument(raw, takesValue)) return usageError(*bad);

    // Every argument is well-formed UTF-8 by now, so Qt gets the exact text.
    QStringList args{QStringLiteral("skidpelt-car")};
    for (std::string_view a : raw) args << QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));

    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // Makes -help mean --help. By default Qt would read it as the four short options h, e, l and
    // p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    // The non-empty value name "value" is what tells Qt that the option takes a value; without it,
    // it would be a plain switch.
    for (std::string_view o : kValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.data(), static_cast<qsizetype>(o.size())),
                                            QString(), QStringLiteral("value")));
    // parse leaves the error to us, where process would print its own message and exit.
    if (!parser.parse(args)) {
        // Qt says "Unknown option 'x'."; one line in our own style.
        std::string why = utf8(parser.errorText());
        if (!why.empty() && why.back() == '.') why.pop_back();
        // tolower is undefined for negative values, and a char from non-ASCII text can be
        // negative, hence the cast to unsigned char.
        if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
        return usageError(why);
    }
    // Help and version come before the command is looked at, so they work without one. When both
    // are given, help wins.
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
    if (command != "show" && command != "make") return usageError("unknown command '" + command + "'");
    // The command itself counts as a positional argument, so two means the command and one file.
    if (pos.size() != 2) return usageError(command + " takes one file name");
    const std::string file = utf8(pos.at(1));
    if (command == "show") {
        // A stray option such as --name is refused here rather than silently ignored. Help and
        // version have already returned by this point.
        if (!parser.optionNames().isEmpty()) return usageError("show takes no options");
        return show(file);
    }
    return make(file, parser);
}
