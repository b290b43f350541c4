// A round played with nothing but a pad, SDL's virtual joystick, through the
// main window and the car dialog as the program wires them.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <SDL.h>

#include "Steps.h"
#include "UiFixture.h"
#include "VirtualPad.h"
#include "ui/Gamepad.h"
#include "ui/NeedleGauge.h"

namespace skidpelt::ui::test {
namespace {

using PadGame = UiTest;

TEST_F(PadGame, APadPicksTheCarAndDrivesTheRound) {
    MainWindow& w = showMain();
    std::vector<std::string> lines;
    Gamepad pad(*hub, KeyRepeat{500, 33}, [&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(pad.available());
    GamepadDriver driver(pad);
    VirtualPad device;
    ASSERT_TRUE(device.ok()) << SDL_GetError();
    QTRY_COMPARE_WITH_TIMEOUT(pad.padsConnected(), 1, 2000);
    EXPECT_EQ(lines, std::vector<std::string>{"skidpelt: gamepad connected: Test pad"});

    const auto press = [&](int button) {
        return [&device, button] { device.button(button, true); };
    };
    const auto release = [&](int button) {
        return [&device, button] { device.button(button, false); };
    };
    // What the car dialog showed while the pad worked it.
    QString pickedName, focusedBeforeA;
    Steps steps;
    steps.then(0, press(SDL_CONTROLLER_BUTTON_BACK))  // New Game: the car dialog's loop runs the rest
        .then(60, release(SDL_CONTROLLER_BUTTON_BACK))
        .then(300, press(SDL_CONTROLLER_BUTTON_DPAD_DOWN))  // the first car
        .then(60, release(SDL_CONTROLLER_BUTTON_DPAD_DOWN))
        .then(200, press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT))  // from the list to OK
        .then(60, release(SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        .then(200,
              [&] {
                  if (QWidget* d = QApplication::activeModalWidget()) {
                      pickedName = d->findChild<QLabel*>(QStringLiteral("Label2"))->text();
                      if (QWidget* f = d->focusWidget()) focusedBeforeA = f->objectName();
                  }
                  device.button(SDL_CONTROLLER_BUTTON_A, true);
              })
        .then(60, release(SDL_CONTROLLER_BUTTON_A))
        // Should the dialog still be up, its close box, so that a failure ends the test.
        .then(2000, [] {
            if (QWidget* d = QApplication::activeModalWidget()) d->close();
        });
    QTRY_VERIFY_WITH_TIMEOUT(game->state.roundStarted, 8000);
    EXPECT_EQ(pickedName, "Testa");
    EXPECT_EQ(focusedBeforeA, "cmdOK");
    EXPECT_EQ(game->state.carName, "Testa");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    device.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    QTRY_VERIFY_WITH_TIMEOUT(game->state.speed >= 3 * testCar().accel, 3000);
    EXPECT_TRUE(game->state.accelerating) << "the trigger held accelerates, repeat after repeat";
    EXPECT_EQ(w.speedGauge()->value(), game->screen.speedGauge.value) << "and the window shows it";

    const float left = game->screen.car.left;
    device.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    QTRY_VERIFY_WITH_TIMEOUT(game->screen.car.left < left, 2000);
    device.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

    device.unplug();  // with the trigger still held
    QTRY_VERIFY_WITH_TIMEOUT(!game->state.accelerating, 2000);
    EXPECT_EQ(lines.back(), "skidpelt: gamepad removed: Test pad");

    VirtualPad again;
    QTRY_COMPARE_WITH_TIMEOUT(pad.padsConnected(), 1, 2000);
    again.button(SDL_CONTROLLER_BUTTON_START, true);
    QTRY_VERIFY_WITH_TIMEOUT(game->state.paused, 2000);
    EXPECT_TRUE(w.pauseAction()->isChecked()) << "Start is Pause, and its menu mark shows it";
}

}  // namespace
}  // namespace skidpelt::ui::test
