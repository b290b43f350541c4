#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <vector>

#include "disk/DataFolders.h"
#include "disk/Files.h"
#include "game/Dialogs.h"
#include "ui/CommandLine.h"
#include "ui/InputHub.h"
#include "ui/PictureFile.h"
#include "ui/Program.h"
#include "ui/QtPlatform.h"
#include "ui/QuitSignals.h"
#include "ui/ReplayView.h"

namespace {

// Qt aborts when it cannot open a display, while the screen is asked for its size
// or QApplication starts. Until then every message is held back, so that one
// line can say why: the platform plugin's first, or Qt's own. A plugin's library
// may speak in a category of its own (Wayland's "Failed to create wl_display"),
// so nothing is let through.
QtMessageHandler qtHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> heldBack;

// Qt's words for a display plugin that is not there, made into what to install.
QString missingPlugin(const QString& reason) {
    static const QRegularExpression notFound(QStringLiteral("^Could not find the Qt platform plugin \"([^\"]+)\""));
    const QRegularExpressionMatch m = notFound.match(reason);
    if (!m.hasMatch()) return reason;
    const QString name = m.captured(1);
    // Debian's: X's plugin and the headless ones come with Qt's GUI library, Wayland's apart.
    static const QStringList withQtGui{"xcb", "offscreen", "minimal", "minimalegl", "eglfs", "linuxfb", "vnc",
                                       "vkkhrdisplay"};
    const char* package = name.startsWith(QLatin1String("wayland")) ? "qt6-wayland"
                          : withQtGui.contains(name)                ? "libqt6gui6"
                                                                    : nullptr;
    if (!package) return reason;
    return QStringLiteral("Qt's display plugin \"%1\" is not installed (install the package %2)")
        .arg(name, QLatin1String(package));
}

void startUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        QString reason = message.section(QLatin1Char('\n'), 0, 0);
        for (const HeldMessage& m : std::as_const(heldBack)) {
            if (m.category.startsWith("qt.qpa")) {
                reason = m.text;
                break;
            }
        }
        std::fprintf(stderr, "skidpelt: cannot open a display: %s\n", qPrintable(missingPlugin(reason.trimmed())));
        std::fflush(stderr);
        std::_Exit(1);
    }
    const QByteArray category(context.category ? context.category : "default");
    // The screen is asked before the application starts, and the plugin says the same twice.
    for (const HeldMessage& m : std::as_const(heldBack))
        if (m.type == type && m.category == category && m.text == message) return;
    heldBack.append({type, category, message});
}

}  // namespace

int main(int argc, char** argv) {
    using skidpelt::ui::CommandLine;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(skidpelt::ui::argumentText(argv[i]));
    const CommandLine options = skidpelt::ui::parseCommandLine(arguments);
    switch (options.action) {
        case CommandLine::Action::ShowHelp:
        case CommandLine::Action::ShowVersion:
        case CommandLine::Action::Fail: {
            std::FILE* out = options.action == CommandLine::Action::Fail ? stderr : stdout;
            std::fputs(skidpelt::ui::argumentBytes(options.text).c_str(), out);
            return options.exitStatus();
        }
        case CommandLine::Action::Verify:
            // No display, no sound: nothing of Qt's application or of SDL is started.
            return skidpelt::frontend::verifyReplay(options.replay);
        case CommandLine::Action::Play:
        case CommandLine::Action::Watch:
            break;
    }
    // From here a signal ends the program as Exit does, however early it comes.
    skidpelt::ui::QuitSignals::catchNow();
    // The file to record into is made sure of before any window: anything but a
    // regular file there is left alone, and one that is there keeps its inode.
    skidpelt::files::GrowingFile recordFile;
    if (!options.recordTo.empty()) {
        // A file-size limit makes a write fail, which the recording says; it must not kill the game.
        std::signal(SIGXFSZ, SIG_IGN);
        const std::string error = recordFile.open(options.recordTo);
        if (!error.empty()) {
            std::fprintf(stderr, "skidpelt: cannot write the replay %s: %s\n", options.recordTo.c_str(), error.c_str());
            return 2;
        }
    }
    // A replay that cannot be watched, or would go otherwise than recorded, says
    // so before any window, or Qt, says anything.
    std::optional<skidpelt::frontend::VerifiedReplay> replay;
    if (options.action == CommandLine::Action::Watch) {
        replay = skidpelt::frontend::readReplay(options.replay);
        if (!replay) return 2;
    }
    skidpelt::ui::QtPlatform::prepareApplication();
    qtHandler = qInstallMessageHandler(startUpMessages);
    if (const int scale = skidpelt::ui::screenScale(options.scale, argc, argv); scale > 0) {
        // Exactly N device pixels to a pixel, whatever the desktop's own scaling.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    }
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    // The style keeps the bevels of every dialog's buttons in Qt's pixmap cache,
    // keyed by the palette each new widget holds its own copy of, so each dialog
    // adds its own: left at the cache's 10 MB, an hour of play grows by as much.
    // A few dialogs' worth is all that is ever on screen.
    QPixmapCache::setCacheLimit(2048);
    for (const HeldMessage& m : std::as_const(heldBack))
        qtHandler(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    heldBack.clear();

    QApplication::setApplicationName(QStringLiteral("skidpelt"));
    QApplication::setApplicationVersion(QString::fromStdString(skidpelt::VersionText()));
    QApplication::setOrganizationDomain(QStringLiteral(SKIDPELT_ORGANISATION_DOMAIN));
    QApplication::setDesktopFileName(QStringLiteral(SKIDPELT_APP_ID));
    // The program ends only through the game, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    namespace folders = skidpelt::datafolders;
    const folders::Choice data = folders::chooseProgramFolder(
        {options.dataDir, QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
         SKIDPELT_INSTALL_DATA_DIR},
        folders::holdsGameData);
    if (!data.found) std::cerr << folders::noDataLine(data) << std::endl;

    skidpelt::ui::limitPictureDecoding();
    const QImage icon = skidpelt::ui::readPictureFile(data.folder + "/graphics/icon.png");
    if (!icon.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));

    if (replay) return skidpelt::ui::watchReplay(options.replay, *replay, data.folder);

    std::random_device rd;
    skidpelt::ui::PlayOptions play;
    play.dataFolder = data.folder;
    play.userCarFolder = folders::userCarFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    play.seed = (static_cast<std::uint64_t>(rd()) << 32) | rd();
    play.recordTo = options.recordTo;
    skidpelt::ui::Program program(play, std::move(recordFile));
    // The splash first; the pads once it is on screen.
    program.start();
    program.takeGamepads();
    // After the players and the pads have started SDL, so that these handlers are the ones in place.
    skidpelt::ui::QuitSignals quit([&program](int) { program.hub().quit(); });
    // Should the event loop ever be told to stop (a session ending, say), the recording is kept.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&program] { program.hub().writeRecording(); });
    const int status = QApplication::exec();
    return status != 0 ? status : program.hub().exitStatus();
}
