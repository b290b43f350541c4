#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <random>

#include "game/Game.h"
#include "ui/PictureFile.h"
#include "ui/QtPlatform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program ends only through the game, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    skidpelt::ui::limitPictureDecoding();
    const QImage icon = skidpelt::ui::readPictureFile(
        QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/graphics/icon.png")).toStdString());
    if (!icon.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));

    skidpelt::ui::QtPlatform platform;
    std::random_device rd;
    const std::uint64_t seed = (static_cast<std::uint64_t>(rd()) << 32) | rd();
    skidpelt::Game game(platform, seed);
    platform.attach(game);
    game.Main();
    return QApplication::exec();
}
