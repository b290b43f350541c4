#include "obstacles/Obstacles.h"

#include <algorithm>
#include <cmath>

#include "game/GameInfo.h"

namespace skidpelt {

void InitObstacle(Game& g, i16 slot) {
    if (!validObstacleSlot(slot)) return;
    g.reseed();
    ObstacleSlot& o = g.state.obstacles[slot];
    o.damage = 3;
    o.active = true;
    o.kind = 1;
    o.picture = g.paths.cone;
}

i16 RandomObstacleX(Game& g) {
    g.reseed();
    const double left = layout::kRoad.left;
    const double width = layout::kRoad.width;
    // Double, not float: in float the top draw would round up to one past the road's edge.
    const double x = std::floor((left + width - left + 1) * static_cast<double>(g.rnd()) + left);
    // With left 100 and width 50, a draw of 0.5 gives floor(51 * 0.5 + 100) = 125. The added 1
    // makes the right edge reachable, and min holds a draw of 1 to 150.
    return sat16(static_cast<long long>(std::min(x, left + width)));
}

void SpawnObstacle(Game& g) {
    int slot = 0;
    for (int i = 1; i <= kObstacleSlots; ++i)
        if (!g.state.obstacles[i].active) {
            slot = i;
            break;
        }
    if (slot == 0) return;

    InitObstacle(g, static_cast<i16>(slot));
    auto& sprites = g.screen.picObs;
    sprites.destroy(slot);  // a free slot owns no sprite; never inherit a stale one
    sprites.create(slot);
    Sprite& s = *sprites.get(slot);
    if (!loadSpritePicture(g, s, g.state.obstacles[slot].picture)) {
        // An unseen cone would be unfair: leave the road clear instead.
        sprites.destroy(slot);
        g.state.obstacles[slot].active = false;
        return;
    }
    g.screen.bringToFront(s);
    s.top = g.platform.windowMetrics().screenTop;
    s.left = RandomObstacleX(g);
    s.visible = true;
    s.enabled = true;
}

void CheckObstacleHit(Game& g, i16 slot) {
    const Sprite* o = g.screen.picObs.get(slot);
    if (!o) return;
    const CarSprite& car = g.screen.car;
    const float oL = o->left, oT = o->top, oW = o->width, oH = o->height;
    const float cL = car.left, cT = car.top, cW = car.width;
    // The lowest 100 units do not count: a cone with top 1000 and height 400 reaches a car top of
    // 1300 but not 1301.
    if (!(oT + oH - 100.0f >= cT)) return;
    const bool leftEdgeUnderCar = cL + cW >= oL && oL >= cL;
    const bool rightEdgeUnderCar = oL + oW >= cL && cL + cW >= oL + oW;
    if (leftEdgeUnderCar || rightEdgeUnderCar) HitObstacle(g, slot);
}

void HitObstacle(Game& g, i16 slot) {
    if (!validObstacleSlot(slot)) return;
    GameState& st = g.state;
    st.carDamage = add16(st.carDamage, st.obstacles[slot].damage);
    st.obstaclesHit = add16(st.obstaclesHit, 1);
    st.score = sub16(st.score, 2);
    ShowScore(g);
    ShowObstaclesHit(g);
    ShowDamage(g);  // may end the round
    RemoveObstacle(g, slot);
}

void RemoveObstacle(Game& g, i16 slot) {
    if (!g.screen.picObs.exists(slot) || !validObstacleSlot(slot)) return;
    g.screen.picObs.destroy(slot);
    g.state.obstacles[slot].active = false;
}

void CheckObstacleOffScreen(Game& g, i16 slot) {
    const Sprite* o = g.screen.picObs.get(slot);
    if (o && g.screen.statusBarTop() <= o->top) RemoveObstacle(g, slot);
}

}  // namespace skidpelt
