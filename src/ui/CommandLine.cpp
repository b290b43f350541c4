#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#if SKIDPELT_HAVE_XCB_RANDR
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <unistd.h>
#endif

#include "game/Dialogs.h"
#include "game/Screen.h"

namespace skidpelt::ui {

namespace {

// Qt's own options, which QApplication takes out of argv after us: accepted here
// so that `skidpelt -platform offscreen` goes on working.
QList<QCommandLineOption> qtOptions() {
    QList<QCommandLineOption> out;
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session"}) {
        // The value name makes the option take a value: in `-platform offscreen` the second word
        // is consumed here and not refused below as an unexpected argument.
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        out.append(o);
    }
    // A plain switch, kept out of the loop: with a value name it would swallow the word after it.
    QCommandLineOption reverse(QStringLiteral("reverse"));
    reverse.setFlags(QCommandLineOption::HiddenFromHelp);
    out.append(reverse);
    return out;
}

// What a desktop puts round a window (a title bar and borders), in device
// pixels, and the share of the screen a window given a scale unasked may take.
constexpr int kFrameWidth = 16, kFrameHeight = 48;
constexpr double kRoomShare = 0.9;
constexpr int kLargestUnasked = 3;
// The menu bar above the playfield, in the game's 8-point face.
constexpr int kMenuBarHeight = 18;

// While the screen is asked: the real application says again whatever the
// question's one would say, so only a failure to start and the platform
// plugin's words on it are passed on.
QtMessageHandler outerHandler = nullptr;
void startingOnly(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool platform = context.category && std::strncmp(context.category, "qt.qpa", 6) == 0;
    if ((type == QtFatalMsg || platform) && outerHandler) outerHandler(type, context, message);
}

bool fits(int n, QSize window, QSize available, double share) {
    return n * window.width() + kFrameWidth <= share * available.width() &&
           n * window.height() + kFrameHeight <= share * available.height();
}

// What each status means, after the options, in the usage's own layout.
QString exitStatusHelp() {
    const std::pair<int, const char*> statuses[] = {
        {kExitDone,
         "The game ended as the player or a signal ended it, with the replay asked for written, or no car picked and "
         "the file left as it was; a replay watched to its end or stopped; a replay verified to the end it was "
         "recorded with; --help and --version."},
        {kExitNoDisplay, "No display could be opened."},
        {kExitRefused,
         "A bad option; a replay that cannot be read or went otherwise than recorded; a file --record cannot write "
         "to, or one another game is recording to."},
        {kExitReplayNotWritten,
         "The game ended, but the replay asked for could not be written in full. The file holds the session up to "
         "the last save that worked, or what it held before."},
    };
    QString out = QStringLiteral("\nExit status:\n");
    for (const auto& [status, text] : statuses) {
        // Wrapped as the options are: the text in a column of its own.
        constexpr qsizetype kIndent = 5, kWidth = 79;
        QString line = QStringLiteral("  %1").arg(status).leftJustified(kIndent);
        qsizetype column = kIndent;
        for (const QString& word : QString::fromLatin1(text).split(QLatin1Char(' '))) {
            if (column > kIndent && column + 1 + word.size() > kWidth) {
                line += QLatin1Char('\n') + QString(kIndent, QLatin1Char(' '));
                column = kIndent;
            } else if (column > kIndent) {
                line += QLatin1Char(' ');
                ++column;
            }
            line += word;
            column += word.size();
        }
        out += line + QLatin1Char('\n');
    }
    return out;
}

}  // namespace

QString argumentText(const char* bytes) {
    QString out;
    const std::string_view b(bytes);
    for (std::size_t i = 0; i < b.size();) {
        const auto lead = static_cast<unsigned char>(b[i]);
        const std::size_t len = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
        char32_t c = lead & (len == 1 ? 0x7F : 0x7F >> len);
        bool ok = len > 0 && i + len <= b.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            ok = (b[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (b[i + k] & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8 either.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && c >= kLeast[len] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (ok) {
            out += QString::fromUcs4(&c, 1);
            i += len;
        } else {
            out += QChar(char16_t(0xDC00 + lead));
            ++i;
        }
    }
    return out;
}

std::string argumentBytes(const QString& text) {
    std::string out;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const char16_t u = i < text.size() ? text[i].unicode() : 0;
        const bool kept = u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
        if (i < text.size() && !kept) continue;
        out += text.mid(from, i - from).toUtf8().toStdString();
        if (kept) out += char(u - 0xDC00);
        from = i + 1;
    }
    return out;
}

ScaleChoice chooseScale(int requested, QSize window, QSize available, double devicePixelRatio) {
    if (requested == 1 || (requested > 1 && available.isEmpty())) return {requested, {}};
    if (requested > 1) {
        int n = requested;
        while (n > 1 && !fits(n, window, available, 1.0)) --n;
        if (n == requested) return {n, {}};
        return {n, QStringLiteral("skidpelt: --scale %1 makes the window %2x%3, larger than the screen's %4x%5; "
                                  "drawing it at %6x.")
                       .arg(requested)
                       .arg(requested * window.width())
                       .arg(requested * window.height())
                       .arg(available.width())
                       .arg(available.height())
                       .arg(n)};
    }
    // A desktop that scales by itself has said how large things should be.
    if (available.isEmpty() || std::abs(devicePixelRatio - 1.0) > 1e-3) return {};
    for (int n = kLargestUnasked; n >= 2; --n)
        if (fits(n, window, available, kRoomShare)) return {n, {}};
    return {};
}

QSize unscaledWindow() {
    return {static_cast<int>(std::lround(double(layout::kClientWidth) / kTwipsPerPixel)),
            static_cast<int>(std::lround(double(layout::kClientHeight) / kTwipsPerPixel)) + kMenuBarHeight};
}

ScreenSeen screenThroughQt(int argc, char** argv) {
    ScreenSeen seen;
    // QGuiApplication takes Qt's own options out of argv; the real one needs them.
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    int n = argc;
    outerHandler = qInstallMessageHandler(startingOnly);
    {
        const QGuiApplication probe(n, args.data());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            seen.ratio = screen->devicePixelRatio();
            seen.available = (QSizeF(screen->availableGeometry().size()) * seen.ratio).toSize();
        }
    }
    qInstallMessageHandler(outerHandler);
    return seen;
}

#if SKIDPELT_HAVE_XCB_RANDR
namespace {

// Qt would open X's own plugin, on the display DISPLAY names, with no scaling
// asked of it by the environment.
bool qtWouldTakeX(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "xcb") return false;
    if (qgetenv("XDG_SESSION_TYPE") == "wayland" || qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a(argv[i]);
        if (!a.starts_with('-')) continue;
        while (a.starts_with('-')) a.remove_prefix(1);
        a = a.substr(0, a.find('='));
        if (a == "platform" || a == "display" || a == "platformpluginpath") return false;
    }
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        const std::string_view name = v.substr(0, v.find('='));
        if (!name.starts_with("QT_")) continue;
        for (const char* word : {"SCALE", "DPI", "PIXEL_RATIO", "WORKAREA"})
            if (name.find(word) != std::string_view::npos) return false;
    }
    return true;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

}  // namespace

std::optional<ScreenSeen> screenOverX(int requested, int argc, char** argv) {
    if (!qtWouldTakeX(argc, argv)) return std::nullopt;
    int number = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &number),
                                                                                 &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    // Qt says why it cannot open the display.
    if (xcb_connection_has_error(c)) return std::nullopt;
    const xcb_screen_t* screen = nullptr;
    int at = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem && !screen; xcb_screen_next(&it), ++at)
        if (at == number) screen = it.data;
    if (!screen) return std::nullopt;
    const xcb_window_t root = screen->root;
    const QRect rootRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);

    // Every question that needs no answer first goes out before any is read.
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    const std::string settings = "_XSETTINGS_S" + std::to_string(number);
    const auto workAreaAtomAsked = xcb_intern_atom(c, 1, 13, "_NET_WORKAREA");
    const auto settingsAtomAsked = xcb_intern_atom(c, 1, uint16_t(settings.size()), settings.c_str());
    const auto resourcesAsked = xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 20);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    const bool hasRandr = randr && randr->present;
    xcb_randr_query_version_cookie_t versionAsked{};
    xcb_randr_get_monitors_cookie_t monitorsAsked{};
    if (hasRandr) {
        versionAsked = xcb_randr_query_version(c, 1, 5);
        monitorsAsked = xcb_randr_get_monitors(c, root, 1);
    }
    const auto workAreaAtom = reply(xcb_intern_atom_reply(c, workAreaAtomAsked, nullptr));
    const auto settingsAtom = reply(xcb_intern_atom_reply(c, settingsAtomAsked, nullptr));
    const auto resources = reply(xcb_get_property_reply(c, resourcesAsked, nullptr));
    xcb_get_property_cookie_t workAreaAsked{};
    if (workAreaAtom && workAreaAtom->atom != XCB_ATOM_NONE)
        workAreaAsked = xcb_get_property(c, 0, root, workAreaAtom->atom, XCB_ATOM_CARDINAL, 0, 1024);
    xcb_get_selection_owner_cookie_t settingsOwnerAsked{};
    if (settingsAtom && settingsAtom->atom != XCB_ATOM_NONE)
        settingsOwnerAsked = xcb_get_selection_owner(c, settingsAtom->atom);

    // One monitor, the whole root window, or none known to RandR: the screen Qt
    // takes is the root window, wherever it takes its size from.
    bool oneMonitor = !hasRandr;
    if (hasRandr) {
        const auto version = reply(xcb_randr_query_version_reply(c, versionAsked, nullptr));
        const auto monitors = reply(xcb_randr_get_monitors_reply(c, monitorsAsked, nullptr));
        if (version && (version->major_version > 1 || version->minor_version >= 5) && monitors &&
            xcb_randr_get_monitors_monitors_length(monitors.get()) == 1) {
            const xcb_randr_monitor_info_t* m = xcb_randr_get_monitors_monitors_iterator(monitors.get()).data;
            oneMonitor = QRect(m->x, m->y, m->width, m->height) == rootRect;
        }
    }
    // A settings daemon may give Qt a density of its own.
    bool settingsDaemon = false;
    if (settingsAtom && settingsAtom->atom != XCB_ATOM_NONE) {
        const auto owner = reply(xcb_get_selection_owner_reply(c, settingsOwnerAsked, nullptr));
        settingsDaemon = !owner || owner->owner != XCB_WINDOW_NONE;
    }
    QRect workArea = rootRect;
    if (workAreaAtom && workAreaAtom->atom != XCB_ATOM_NONE) {
        const auto area = reply(xcb_get_property_reply(c, workAreaAsked, nullptr));
        if (area && area->type == XCB_ATOM_CARDINAL && area->format == 32 && area->value_len >= 4) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(area.get()));
            workArea = QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
        }
    }
    if (!oneMonitor || settingsDaemon) return std::nullopt;

    // The desktop's density as Qt reads it from the resources, the last line saying it winning.
    int dpi = -1;
    if (resources && resources->format == 8 && resources->type == XCB_ATOM_STRING && resources->bytes_after == 0) {
        const QByteArray text(static_cast<const char*>(xcb_get_property_value(resources.get())),
                              xcb_get_property_value_length(resources.get()));
        static const QByteArray kDpi("Xft.dpi:\t");
        for (const QByteArray& line : text.split('\n')) {
            if (!line.startsWith(kDpi)) continue;
            const QByteArray value = line.mid(kDpi.size());
            bool ok = false;
            int n = value.toInt(&ok);
            if (!ok) n = qRound(value.toDouble(&ok));
            if (ok) dpi = n;
        }
    } else if (resources && resources->bytes_after > 0) {
        return std::nullopt;
    }
    // Without it Qt goes by 96 dots an inch, whatever the screen's own.
    ScreenSeen seen;
    if (dpi > 0) seen.ratio = dpi / 96.0;
    // Scaled by the desktop, the size in device pixels is Qt's own rounding, and
    // matters only to a scale asked for.
    if (std::abs(seen.ratio - 1.0) > 1e-3 && requested > 1) return std::nullopt;
    seen.available = (rootRect & workArea).size();
    return seen;
}
#else
std::optional<ScreenSeen> screenOverX(int, int, char**) { return std::nullopt; }
#endif

int screenScale(int requested, int argc, char** argv) {
    if (requested == 1) return 1;
    std::optional<ScreenSeen> seen = screenOverX(requested, argc, argv);
    if (!seen) seen = screenThroughQt(argc, argv);
    const QSize available = seen->available;
    const double ratio = seen->ratio;
    const ScaleChoice choice = chooseScale(requested, unscaledWindow(), available, ratio);
    if (!choice.note.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(choice.note));
        std::fflush(stderr);
    }
    return choice.scale;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's options are single-dash words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Skidpelt, a top-down arcade driving game."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print the options and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Read cars/, graphics/, sounds/ and music/ from DIR."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        QStringLiteral("Draw the whole window N times as large, N from 1 to %1, lowered to what the screen holds. "
                       "Without it, a desktop that does not scale by itself and has room for the window at 2 or 3 "
                       "times gets the larger of those; --scale 1 keeps it at 1.")
            .arg(kMaxScale),
        QStringLiteral("N"));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Play, and write the session to FILE as it goes."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption replay(QStringLiteral("replay"),
                                    QStringLiteral("Show the session recorded in FILE; Escape stops, F4 pauses, F5 runs it faster."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    QStringLiteral("With --replay: run it without a window and print how it ended."));
    parser.addOptions({help, version, dataDir, scale, record, replay, verify});
    parser.addOptions(qtOptions());

    CommandLine out;
    // Without a QCoreApplication the parser cannot know our name.
    const QString qtHelp = parser.helpText();
    const QString usage = QStringLiteral("Usage: skidpelt [options]") + qtHelp.mid(qtHelp.indexOf(QLatin1Char('\n'))) +
                          exitStatusHelp();
    const auto fail = [&](const QString& error) {
        out.action = CommandLine::Action::Fail;
        out.text = QStringLiteral("skidpelt: %1\n").arg(error) + usage;
        return out;
    };

    if (!parser.parse(arguments)) return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(help)) {
        out.action = CommandLine::Action::ShowHelp;
        out.text = usage;
        return out;
    }
    if (parser.isSet(version)) {
        out.action = CommandLine::Action::ShowVersion;
        out.text = QStringLiteral("skidpelt %1\n").arg(QString::fromStdString(VersionText()));
        return out;
    }
    if (parser.isSet(dataDir)) {
        const QString dir = parser.value(dataDir);
        if (dir.isEmpty()) return fail(QStringLiteral("--data-dir needs a folder."));
        // Absolute, so that every line about a missing file names where it was looked for.
        std::filesystem::path folder(argumentBytes(dir));
        if (folder.is_relative()) folder = std::filesystem::current_path() / folder;
        std::string absolute = folder.lexically_normal().native();
        if (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
        out.dataDir = absolute;
    }
    if (parser.isSet(scale)) {
        bool ok = false;
        const QString text = parser.value(scale);
        const int n = text.toInt(&ok);
        if (!ok || n < 1 || n > kMaxScale)
            return fail(QStringLiteral("--scale takes a whole number from 1 to %1, not '%2'.").arg(kMaxScale).arg(text));
        out.scale = n;
    }
    // File names as the file system's bytes, as given: they name the file in every message.
    const auto fileOf = [&](const QCommandLineOption& o) { return argumentBytes(parser.value(o)); };
    if (parser.isSet(record) && parser.isSet(replay))
        return fail(QStringLiteral("--record and --replay cannot be used together."));
    if (parser.isSet(verify) && !parser.isSet(replay)) return fail(QStringLiteral("--verify goes with --replay FILE."));
    if (parser.isSet(record)) {
        out.recordTo = fileOf(record);
        if (out.recordTo.empty()) return fail(QStringLiteral("--record needs a file."));
    }
    if (parser.isSet(replay)) {
        out.replay = fileOf(replay);
        if (out.replay.empty()) return fail(QStringLiteral("--replay needs a file."));
        out.action = parser.isSet(verify) ? CommandLine::Action::Verify : CommandLine::Action::Watch;
    }
    return out;
}

}  // namespace skidpelt::ui
