#pragma once
// The game as the program wires it (platform, input hub, game), its program
// folder a temporary one holding one car.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "disk/CarFiles.h"
#include "game/Dialogs.h"
#include "game/Game.h"
#include "ui/InputHub.h"
#include "ui/MainWindow.h"
#include "ui/Program.h"
#include "ui/QtPlatform.h"

namespace skidpelt::ui::test {

inline constexpr QRgb kCarColour = 0xFF3060C0;
inline constexpr int kCarPictureWidth = 20, kCarPictureHeight = 30;

inline carfiles::CarRecord testCar() {
    return {"Testa", "testa.png", "Quick off the line", 5, 6, 2, 100};
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder = dir_.path().toStdString();
        std::filesystem::create_directories(folder + "/cars");
        ASSERT_TRUE(carfiles::writeCarFile(folder + "/cars/testa.cfo", testCar()));
        QImage pic(kCarPictureWidth, kCarPictureHeight, QImage::Format_ARGB32);
        pic.fill(QColor::fromRgba(kCarColour));
        ASSERT_TRUE(pic.save(QString::fromStdString(folder + "/cars/testa.png")));

        program = std::make_unique<Program>(options(), recordFile());
        platform = &program->platform();
        game = &program->game();
        hub = &program->hub();
    }
    void TearDown() override { program.reset(); }
    virtual PlayOptions options() const { return {folder, {}, 7, {}}; }
    // Open on options().recordTo, as the program opens it before any window.
    virtual files::GrowingFile recordFile() const { return {}; }

    MainWindow& showMain() {
        game->platform.showMainWindow();
        MainWindow& w = *platform->mainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w, 60000));
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w, 60000));
        return w;
    }

    // Runs `act` on the next modal dialog once its loop is running.
    static void onModal(std::function<void(QWidget*)> act) {
        auto* poll = new QTimer;
        poll->setInterval(5);
        // Gives up after a few seconds so a failed test leaves nothing behind for the next.
        QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), tries = 600]() mutable {
            QWidget* w = QApplication::activeModalWidget();
            if (w || --tries <= 0) {
                poll->stop();
                poll->deleteLater();
                if (w) act(w);
            }
        });
        poll->start();
    }

    std::string folder;
    std::unique_ptr<Program> program;
    QtPlatform* platform = nullptr;
    Game* game = nullptr;
    InputHub* hub = nullptr;

private:
    QTemporaryDir dir_;
};

}  // namespace skidpelt::ui::test
