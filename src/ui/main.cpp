#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <random>

#include "game/Game.h"
#include "ui/QtPlatform.h"

int main(int argc, char** argv) {
    skidpelt::ui::QtPlatform::prepareApplication();
    QApplication app(argc, argv);
    // The program ends only through the game, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString icon = QCoreApplication::applicationDirPath() + QStringLiteral("/graphics/icon.png");
    if (QFileInfo::exists(icon)) QApplication::setWindowIcon(QIcon(icon));

    skidpelt::ui::QtPlatform platform;
    std::random_device rd;
    const std::uint64_t seed = (static_cast<std::uint64_t>(rd()) << 32) | rd();
    skidpelt::Game game(platform, seed);
    platform.attach(game);
    game.Main();
    return QApplication::exec();
}
