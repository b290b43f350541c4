#pragma once
// Small steps a player takes, for the game-flow tests.
#include "support/FakePlatform.h"

namespace skidpelt::test {

inline constexpr i16 kLeft = VirtualKey::Left, kUp = VirtualKey::Up, kRight = VirtualKey::Right,
                     kDown = VirtualKey::Down;

inline void giveCar(Game& g, i16 accel = 10, i16 braking = 20, i16 coasting = 2, i16 damageLimit = 100) {
    GameState& s = g.state;
    s.carName = "Test car";
    s.carPicture = "car.gif";
    s.carComments = "";
    s.carAccel = accel;
    s.carBraking = braking;
    s.carCoasting = coasting;
    s.carDamageLimit = damageLimit;
}

// New Game, keeping the car already in the game state (OK at once).
inline void newGame(Harness& h) {
    h.platform.onSelectCar = [](SelectCarDialog& d) { d.cmdOK_Click(); };
    h.game.mnuNew_Click();
}

// The main window loaded, a car chosen and the countdown run: round 1 is on.
inline void startFirstRound(Harness& h, i16 accel = 10, i16 braking = 20, i16 coasting = 2, i16 limit = 100) {
    h.game.Form_Load();
    giveCar(h.game, accel, braking, coasting, limit);
    newGame(h);
    h.platform.advance(2250);
}

inline void press(Game& g, i16 key) { g.Form_KeyDown(key, 0); }
inline void release(Game& g, i16 key) { g.Form_KeyUp(key, 0); }
inline void type(Game& g, std::string_view letters) {
    for (char c : letters) press(g, static_cast<i16>(c));
}

}  // namespace skidpelt::test
