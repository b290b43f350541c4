#include "game/GameInfo.h"

#include <cstdio>
#include <cstdlib>

#include "game/Dialogs.h"

namespace skidpelt {

void ShowBanner(Game& g, const std::string& text) {
    Banner& b = g.screen.banner;
    b.visible = true;
    b.text = text;
    const TextSize size = g.platform.bannerTextSize(text);
    b.width = size.width;
    b.height = size.height;
    g.screen.bringToFront(b);
    // Centred on the outer window, frame and title included, as the game always has.
    const WindowMetrics m = g.platform.windowMetrics();
    b.left = (m.outerWidth - b.width) / 2.0f;
    b.top = (m.outerHeight - b.height) / 2.0f;
}

void ApplySpeed(Game& g) {
    GameState& s = g.state;
    long long interval = roundHalfEven(std::abs(static_cast<int>(s.speed) - 201) / 2.0);
    if (interval <= 0) interval = 4;
    g.Timer1.setInterval(static_cast<int>(interval));
    if (s.roundStarted && s.speed >= 0) g.screen.speedGauge.value = s.speed;
    s.scrollStep = roundTo16(s.speed * 3.5);
}

i16 QuotaFor(i16 skill) {
    switch (skill) {
        case 1: return 25;
        case 2: return 50;
        case 3: return 75;
        case 4: return 100;
        default: return 0;
    }
}

void BeginCountdown(Game& g) { g.Timer3.setEnabled(true); }

void StartRound(Game& g) {
    GameState& s = g.state;
    g.screen.car.clear();
    s.skill = add16(s.skill, 1);
    ShowSkill(g);
    s.midiPath = g.paths.folder + "/music/" + std::to_string(s.skill) + ".mid";
    if (s.skill > 4) {
        ShowVictory(g);
        return;
    }
    MediaPlayer& midi = g.platform.midiPlayer();
    if (s.musicOn) {
        midi.setFileName(s.midiPath);
        midi.command("open");
        midi.command("play");
    } else {
        // A round begun in silence has no tune: Music switched on must not
        // resume the one an earlier round left stopped in the player.
        midi.command("Close");
    }
    ShowClock(g);
    ShowScore(g);
    SetDamageGaugeMax(g);
    g.screen.banner.visible = false;
    g.Timer1.setEnabled(true);
    g.Timer2.setEnabled(true);
    s.roundStarted = true;
    s.timeLimitMinutes = add16(s.skill, 1);
    // Only rounds 1 to 4 have a quota; any other round keeps the count it has.
    if (const i16 quota = QuotaFor(s.skill); quota > 0) s.animalsLeft = quota;
    s.animalsRequired = s.animalsLeft;
    ShowAnimalsLeft(g);
    s.speed = 0;
}

namespace {

// Both endings: the field and the clock stop before the report opens, so nothing
// runs behind it.
void stopAndReport(Game& g) {
    g.Timer1.setEnabled(false);
    g.Timer2.setEnabled(false);
    g.state.clockMinutes = 0;
    g.state.clockSeconds = 0;
    RoundOverDialog report(g);
    g.platform.runModal(&report);
}

}  // namespace

void EndRound(Game& g) {
    GameState& s = g.state;
    for (int i = 1; i <= kAnimalSlots; ++i) {
        if (s.animals[i].active) {
            s.animals[i].active = false;
            g.screen.picAnimals.destroy(i);
        }
        // A blood animation left running would act on whatever animal takes the
        // slot next round, so it ends with the round.
        s.splats[i].active = false;
    }
    for (int i = 1; i <= kObstacleSlots; ++i) {
        if (s.obstacles[i].active) {
            s.obstacles[i].active = false;
            g.screen.picObs.destroy(i);
        }
    }

    if (s.animalsLeft == 0) {
        ++g.roundsEnded;
        s.roundWon = true;
        const long long used = s.clockMinutes * 60LL + s.clockSeconds;
        const long long allowed = s.timeLimitMinutes * 60LL;
        s.timeBonus = roundTo16(static_cast<double>(s.skill) * static_cast<double>(std::llabs(used - allowed)) / 2.0);
        s.score = add16(s.score, s.timeBonus);
        stopAndReport(g);
        s.speed = 0;
        ApplySpeed(g);
        g.platform.midiPlayer().command("stop");
        ShowScore(g);
        BeginCountdown(g);
        return;
    }
    if (s.clockMinutes == s.timeLimitMinutes) {
        s.outOfTime = true;
    } else if (s.carDamage >= s.carDamageLimit) {
        s.wrecked = true;
    } else {
        return;
    }

    ++g.roundsEnded;
    stopAndReport(g);
    if (g.platform.askYesNo("Do you want to play again?", "Game Over")) {
        // A new game starts with a sound car and a clean sheet; otherwise a car
        // wrecked in the last game would be wrecked again by its first hit.
        s.score = 0;
        s.carDamage = 0;
        s.obstaclesHit = 0;
        g.screen.damageGauge.value = 0;
        g.screen.panels[2].clear();
        s.skill = 0;
        StartRound(g);
    } else {
        g.platform.endProgram();
    }
}

void ShowVictory(Game& g) {
    g.winGame = std::make_unique<WinGameDialog>(g);
    g.platform.showWinGame(*g.winGame);
    g.winGameTimer.setEnabled(true);
}

void ShowDamage(Game& g) {
    g.screen.damageGauge.value = g.state.carDamage;
    if (g.state.carDamage >= g.state.carDamageLimit) EndRound(g);
}

void SetDamageGaugeMax(Game& g) { g.screen.damageGauge.maximum = g.state.carDamageLimit; }

namespace {

// The round asks for its panels far more often than their texts change, so an
// unchanged text is compared, never built anew.
void setPanel(Game& g, int panel, const char* text) {
    std::string& shown = g.screen.panels[static_cast<std::size_t>(panel)];
    if (shown != text) shown.assign(text);
}

}  // namespace

void ShowClock(Game& g) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Time: %02d:%02d", g.state.clockMinutes, g.state.clockSeconds);
    setPanel(g, 0, buf);
}

void ShowAnimalsLeft(Game& g) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d animal(s) left to hit", g.state.animalsLeft);
    setPanel(g, 1, buf);
}

void ShowObstaclesHit(Game& g) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d Obsticle(s) Hit", g.state.obstaclesHit);
    setPanel(g, 2, buf);
}

void ShowScore(Game& g) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "Score: %d", g.state.score);
    setPanel(g, 3, buf);
}

void ShowSkill(Game& g) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "Skill: %d", g.state.skill);
    setPanel(g, 4, buf);
}

}  // namespace skidpelt
