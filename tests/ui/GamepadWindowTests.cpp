// A round played with nothing but a pad, SDL's virtual joystick, through the
// main window and the car dialog as the program wires them. Each wait is for
// the state it needs; the time limits only stop a hang.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <SDL.h>

#include "Steps.h"
#include "UiFixture.h"
#include "VirtualPad.h"
#include "ui/GamepadDriver.h"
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
    QTRY_COMPARE_WITH_TIMEOUT(pad.padsConnected(), 1, 60000);
    EXPECT_EQ(lines, std::vector<std::string>{"skidpelt: gamepad connected: Test pad"});

    const auto press = [&](int button) {
        return [&device, button] { device.button(button, true); };
    };
    const auto release = [&](int button) {
        return [&device, button] { device.button(button, false); };
    };
    // What the car dialog showed while the pad worked it. Each button is let go
    // once its press has done what it does, which the pad then has seen.
    QString pickedName, focusedBeforeA;
    const auto carDialog = [] {
        QWidget* d = QApplication::activeModalWidget();
        return d && d->objectName() == QLatin1String("frmSelectCar") ? d : nullptr;
    };
    Steps steps([] {
        if (QWidget* d = QApplication::activeModalWidget()) d->close();
    });
    steps.then(press(SDL_CONTROLLER_BUTTON_BACK))  // New Game: the car dialog's loop runs the rest
        .when([&] { return carDialog() != nullptr; },
              [&] {
                  device.button(SDL_CONTROLLER_BUTTON_BACK, false);
                  device.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);  // the first car
              })
        .when([&] { return carDialog()->findChild<QLabel*>(QStringLiteral("Label2"))->text() == "Testa"; },
              [&] {
                  device.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
                  device.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);  // from the list to OK
              })
        .when([&] { return carDialog()->focusWidget() && carDialog()->focusWidget()->objectName() == "cmdOK"; },
              [&] {
                  device.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
                  pickedName = carDialog()->findChild<QLabel*>(QStringLiteral("Label2"))->text();
                  focusedBeforeA = carDialog()->focusWidget()->objectName();
                  device.button(SDL_CONTROLLER_BUTTON_A, true);
              })
        .when([&] { return carDialog() == nullptr; }, release(SDL_CONTROLLER_BUTTON_A));
    QTRY_VERIFY_WITH_TIMEOUT(game->state.roundStarted, 60000);
    EXPECT_EQ(pickedName, "Testa");
    EXPECT_EQ(focusedBeforeA, "cmdOK");
    EXPECT_EQ(game->state.carName, "Testa");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    device.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    QTRY_VERIFY_WITH_TIMEOUT(game->state.speed >= 3 * testCar().accel, 60000);
    EXPECT_TRUE(game->state.accelerating) << "the trigger held accelerates, repeat after repeat";
    EXPECT_EQ(w.speedGauge()->value(), game->screen.speedGauge.value) << "and the window shows it";

    const float left = game->screen.car.left;
    device.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    QTRY_VERIFY_WITH_TIMEOUT(game->screen.car.left < left, 60000);
    device.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

    device.unplug();  // with the trigger still held
    QTRY_VERIFY_WITH_TIMEOUT(!game->state.accelerating, 60000);
    EXPECT_EQ(lines.back(), "skidpelt: gamepad removed: Test pad");

    VirtualPad again;
    QTRY_COMPARE_WITH_TIMEOUT(pad.padsConnected(), 1, 60000);
    again.button(SDL_CONTROLLER_BUTTON_START, true);
    QTRY_VERIFY_WITH_TIMEOUT(game->state.paused, 60000);
    EXPECT_TRUE(w.pauseAction()->isChecked()) << "Start is Pause, and its menu mark shows it";
}

}  // namespace
}  // namespace skidpelt::ui::test
