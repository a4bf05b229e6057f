// Backgrounds painted by program: the battle field behind the enemies and
// the animated castle scene of the title, which is also the backdrop of the
// home screens. Painted on a coarse grid and scaled up, like the sprites.
#pragma once

#include "tools/content/picture.h"

namespace content {

// 640 x 480: a dusk plain under mountains (painted 160 x 120, scaled by 4).
Picture PaintBattleField();

// Frame 0 to frames - 1 of the title scene, 856 x 720 (214 x 180 by 4): drawn
// at 0.75 around (320, 210) it covers the whole 640 x 480 screen. The stars,
// the flag, the windows and the fireflies move on cycles of exactly `frames`
// frames, so the animation loops without a jump.
Picture PaintTitleFrame(int frame, int frames);

}  // namespace content
