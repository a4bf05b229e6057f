/*
 * Turns one line of effect text into a strip of animation frames drawn by formula. FindEffectStyle
 * picks the line and reads its colours, PaintEffectStrip checks the request, and PaintEffectFrame
 * paints one frame at grid size, which is then enlarged and pasted into its cell. A painter gets
 * the progress t, from 0 at the first frame to 1 at the last, and a Dice seeded from the frame
 * number, so frames share no state and can be painted in any order. Within a painter, shapes go
 * down from back to front.
 */
#include "tools/content/effect_painter.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "tools/content/raster_shapes.h"

namespace content {
namespace {

constexpr double kPi = std::numbers::pi;
// 25 on the 50-wide grid. The painters measure in grid pixels, with y growing downward.
constexpr double kCentre = kEffectGrid / 2.0;

// A diagonal blade of light sweeping across, then thinning away.
void PaintSlash(Picture& p, const EffectStyle& s, double t, Dice& dice) {
  // The blade starts at a fifth of its length and is complete at about t = 0.36.
  const double reach = std::min(1.0, 0.2 + t * 2.2);
  // Full thickness for the first half, then down to 8 * 0.1 = 0.8 at t = 1.
  const double thickness = t < 0.5 ? 8.0 : 8.0 * (1.0 - (t - 0.5) * 1.8);
  for (int pass = 0; pass < 3; ++pass) {
    const std::uint32_t colour = pass == 0 ? s.dark : pass == 1 ? s.mid : s.bright;
    const double width = thickness * (1.0 - pass * 0.33);
    // Inner colours drop out first as the blade thins: at t = 1 the widths are about 0.8, 0.54 and
    // 0.27, so just the dark pass is left.
    if (width < 0.6) continue;
    // An arc bulging to the upper right, from top right to bottom left.
    const int steps = 24;
    // With reach 0.2 the bound is 4.8, so five segments are drawn, and the last one is cut at a =
    // 0.2 by the min below.
    for (int i = 0; i < steps * reach; ++i) {
      const double a0 = i / static_cast<double>(steps), a1 = (i + 1) / static_cast<double>(steps);
      // Maps a from 0 to 1 onto the arc. The ends are (42, 6) and (8, 44); at a = 0.5 the sine
      // moves the straight midpoint (25, 25) to (33, 17).
      auto point = [](double a, double& x, double& y) {
        x = 42 - 34 * a + 8 * std::sin(a * kPi);
        y = 6 + 38 * a - 8 * std::sin(a * kPi);
      };
      double x0, y0, x1, y1;
      point(a0, x0, y0);
      point(std::min(a1, reach), x1, y1);
      // Narrows the blade towards both tips. The 0.05 keeps the first segment from starting at
      // zero, and the 0.8 floor below keeps the tips visible.
      const double taper = std::sin(std::min(a0 + 0.05, 1.0) * kPi);
      FillLine(p, x0, y0, x1, y1, std::max(width * taper, 0.8), colour);
    }
  }
  if (t > 0.3) {
    for (int i = 0; i < 6; ++i) {
      // Sparks start on the same arc as the blade, so these formulas must change together with
      // point. The scatter grows from 0 to 9.8 pixels at t = 1.
      const double a = dice.Range(0, 1), spread = (t - 0.3) * 14;
      const double x = 42 - 34 * a + 8 * std::sin(a * kPi) + dice.Range(-1, 1) * spread;
      const double y = 6 + 38 * a - 8 * std::sin(a * kPi) + dice.Range(-1, 1) * spread;
      FillDisc(p, x, y, 1.0, i % 2 ? s.bright : s.mid);
    }
  }
}

// A star-shaped impact that pops out and fades to a ring of sparks.
void PaintBurst(Picture& p, const EffectStyle& s, double t, Dice& dice) {
  // The star grows from 0.3 to full size by t = 0.35; after that grow stays at 1 and fade takes
  // over, running from 1 to 0.
  const double grow = t < 0.35 ? 0.3 + 0.7 * t / 0.35 : 1.0;
  const double fade = t < 0.35 ? 1.0 : 1.0 - (t - 0.35) / 0.65;
  const int spikes = 8;
  for (int pass = 0; pass < 3; ++pass) {
    const std::uint32_t colour = pass == 0 ? s.dark : pass == 1 ? s.mid : s.bright;
    // The 0.4 share does not fade, so the star shrinks without vanishing: the three outer radii
    // end at 8, 6 and 4.
    const double outer = (20 - pass * 5) * grow * (0.4 + 0.6 * fade), inner = outer * 0.45;
    if (outer < 1) continue;
    std::vector<double> star;
    // Sixteen corners, 22.5 degrees apart, alternate between the outer and inner radius to make
    // eight spikes; the 0.2 tilts them off the axes.
    for (int i = 0; i < spikes * 2; ++i) {
      const double a = i * kPi / spikes + 0.2, r = i % 2 == 0 ? outer : inner;
      star.push_back(kCentre + r * std::cos(a));
      star.push_back(kCentre + r * std::sin(a));
    }
    FillPolygon(p, star, colour);
  }
  // Runs from 8 to 24, just inside the half-width of 25.
  const double ring = 8 + 16 * t;
  if (t > 0.2) FillRing(p, kCentre, kCentre, ring - 1.2, ring, s.mid);
  for (int i = 0; i < 10 && t > 0.3; ++i) {
    const double a = dice.Range(0, 2 * kPi), r = ring + dice.Range(-2, 3);
    FillDisc(p, kCentre + r * std::cos(a), kCentre + r * std::sin(a), 0.9, s.bright);
  }
}

// Flame tongues that leap up, roar and die down to embers.
void PaintFlame(Picture& p, const EffectStyle& s, double t, Dice& dice, int frame) {
  // Rises from 0.35 to 1 by t = 0.3, holds until 0.7, then falls to 0.3 at the end, so some flame
  // is left in the last frame.
  const double size = t < 0.3 ? 0.35 + t / 0.3 * 0.65 : 1.0 - std::max(0.0, t - 0.7) / 0.3 * 0.7;
  const int tongues = 5;
  for (int pass = 0; pass < 3; ++pass) {
    const std::uint32_t colour = pass == 0 ? s.dark : pass == 1 ? s.mid : s.bright;
    const double shrink = 1.0 - pass * 0.3;
    for (int i = 0; i < tongues; ++i) {
      const double base = kCentre + (i - 2) * 6.5;
      // The flicker follows the frame number, not t, so its pace per frame is the same in a short
      // and a long strip. The i * 2.1 puts neighbouring tongues out of step, and the middle one
      // stands up to 10 pixels taller.
      const double height =
          (20 + 9 * std::sin(frame * 1.7 + i * 2.1)) * size * shrink + (i == 2 ? 10 * size : 0);
      const double width = 7 * size * shrink;
      const double sway = 2.5 * std::sin(frame * 0.9 + i);
      // Each brighter pass starts 2 pixels higher (43, 41, 39) and is smaller, which leaves a
      // darker rim around it.
      const double bottom = 43 - pass * 2;
      FillPolygon(p,
                  {base - width, bottom, base - width * 0.8, bottom - height * 0.5, base + sway,
                   bottom - height, base + width * 0.8, bottom - height * 0.5, base + width, bottom},
                  colour);
      // Rounds off the flat foot of the tongue.
      FillEllipse(p, base, bottom, width, width * 0.8, colour);
    }
  }
  for (int i = 0; i < 8; ++i) {
    const double x = kCentre + dice.Range(-16, 16);
    // The height range grows from 17 pixels at t = 0 to 51 at t = 1, so late embers may pass the
    // top edge.
    const double y = 38 - dice.Range(0, 34) * (0.5 + t);
    FillDisc(p, x, y, 0.8, i % 3 == 0 ? s.bright : s.mid);
  }
}

// Ice crystals shooting up from the centre, then shattering outward.
void PaintFrost(Picture& p, const EffectStyle& s, double t, Dice& dice) {
  const double grow = std::min(1.0, t / 0.55);
  const int shards = 7;
  if (t < 0.7) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < shards; ++i) {
        // -kPi / 2 points up; the shards fan out from it in steps of 0.42 radians, about 72
        // degrees to either side at the outermost.
        const double a = -kPi / 2 + (i - 3) * 0.42;
        // Full lengths from left to right are 10, 15, 20, 18, 15, 20 and 10. The bright pass is 3
        // shorter, so the outer colour shows at the tip.
        const double length = (10 + (i % 3) * 5 + (i == 3 ? 8 : 0)) * grow - pass * 3;
        const double width = 3.2 - pass * 1.4;
        // Early on, the length can be zero or negative, which would turn the shard upside down.
        if (length <= 1) continue;
        const double bx = kCentre + (i - 3) * 2.0, by = 38;
        const double tx = bx + length * std::cos(a), ty = by + length * std::sin(a);
        // A vector across the shard. The outline keeps its width for three quarters of the length
        // and then runs to a point.
        const double nx = -std::sin(a) * width, ny = std::cos(a) * width;
        FillPolygon(p,
                    {bx + nx, by + ny, bx + (tx - bx) * 0.75 + nx, by + (ty - by) * 0.75 + ny, tx, ty,
                     bx + (tx - bx) * 0.75 - nx, by + (ty - by) * 0.75 - ny, bx - nx, by - ny},
                    pass == 0 ? s.mid : s.bright);
      }
    }
    // Drawn after the shards, so that it covers their feet.
    FillEllipse(p, kCentre, 39, 14 * grow, 3 * grow, s.dark);
  } else {
    const double burst = (t - 0.7) / 0.3;
    for (int i = 0; i < 16; ++i) {
      // Splinters start 4 pixels from the middle and end 14 to 26 away, while their size falls
      // from 2.9 to 0.7.
      const double a = dice.Range(0, 2 * kPi), r = 4 + burst * dice.Range(10, 22);
      const double x = kCentre + r * std::cos(a), y = 28 + r * std::sin(a) * 0.8;
      const double size = 2.2 * (1 - burst) + 0.7;
      FillPolygon(p, {x, y - size, x + size * 0.7, y, x, y + size, x - size * 0.7, y},
                  i % 2 ? s.bright : s.mid);
    }
  }
  for (int i = 0; i < 5; ++i) {
    const double x = kCentre + dice.Range(-18, 18), y = dice.Range(8, 42);
    FillLine(p, x - 1.2, y, x + 1.2, y, 0.8, s.bright);
    FillLine(p, x, y - 1.2, x, y + 1.2, 0.8, s.bright);
  }
}

// A jagged bolt striking from the top, flickering, with an impact flare.
void PaintBolt(Picture& p, const EffectStyle& s, double t, Dice& dice, int frame) {
  const bool flicker = frame % 2 == 1;
  // The bolt reaches its lowest point, y = 40, at t = 0.3; the impact flare waits for that.
  const double reach = std::min(1.0, t / 0.3);
  const double endY = 4 + 36 * reach;
  std::vector<double> xs{kCentre + dice.Range(-3, 3)}, ys{0};
  // Adds joints 4 to 7 pixels apart until endY, where the min makes the last joint land exactly
  // and ends the loop. As endY is at least 4, there is always one segment or more, and xs and ys
  // stay equal in length.
  while (ys.back() < endY) {
    ys.push_back(std::min(endY, ys.back() + dice.Range(4, 7)));
    // The offset is taken from the centre, not from the joint before, so the bolt cannot wander
    // away. It narrows with depth: up to 7 pixels near the top, about 2.3 at y = 40.
    xs.push_back(kCentre + dice.Range(-7, 7) * (1 - ys.back() / 60));
  }
  // The joints are fixed before this loop. Rolling dice inside it would pull the three colours
  // apart.
  for (int pass = 0; pass < 3; ++pass) {
    const std::uint32_t colour = pass == 0 ? s.dark : pass == 1 ? s.mid : s.bright;
    const double width = (flicker ? 4.5 : 3.5) - pass * 1.3;
    for (std::size_t i = 1; i < xs.size(); ++i)
      FillLine(p, xs[i - 1], ys[i - 1], xs[i], ys[i], width, colour);
  }
  // Side branches.
  for (std::size_t i = 2; i + 1 < xs.size(); i += 2) {
    const double dir = dice.Unit() < 0.5 ? -1 : 1;
    FillLine(p, xs[i], ys[i], xs[i] + dir * dice.Range(4, 8), ys[i] + dice.Range(3, 6), 1.0, s.mid);
  }
  if (reach >= 1.0) {
    // Shrinks from 6.3 at t = 0.3 to 1.4 at t = 1, or from 8.1 to 1.8 on the wider odd frames.
    const double flare = (flicker ? 9 : 7) * (1.2 - t);
    FillDisc(p, xs.back(), endY, flare, s.mid);
    FillDisc(p, xs.back(), endY, flare * 0.55, s.bright);
    for (int i = 0; i < 6; ++i) {
      const double a = dice.Range(0, 2 * kPi), r = flare + dice.Range(1, 6);
      FillLine(p, xs.back(), endY, xs.back() + r * std::cos(a), endY + r * std::sin(a) * 0.6, 0.9, s.bright);
    }
  }
}

// A pillar of light with turning rays and rising sparkles.
void PaintRadiance(Picture& p, const EffectStyle& s, double t, Dice& dice) {
  // Opens by t = 0.3, stays open until 0.75 and closes to 0 at the end. The small constants added
  // to the sizes below leave a thin beam even when closed.
  const double open = t < 0.3 ? t / 0.3 : t > 0.75 ? 1 - (t - 0.75) / 0.25 : 1.0;
  const int rays = 8;
  for (int i = 0; i < rays; ++i) {
    // Long and short rays alternate, and the whole wheel turns by 1.2 radians over the animation.
    const double a = i * 2 * kPi / rays + t * 1.2, length = (12 + 8 * (i % 2)) * open + 2;
    FillLine(p, kCentre, kCentre, kCentre + length * std::cos(a), kCentre + length * std::sin(a), 2.0,
             i % 2 ? s.mid : s.dark);
  }
  FillEllipse(p, kCentre, kCentre, 5 * open + 1, 24 * open + 1, s.mid);
  FillEllipse(p, kCentre, kCentre, 2.5 * open + 0.6, 22 * open + 1, s.bright);
  FillDisc(p, kCentre, kCentre, 6 * open, s.bright);
  for (int i = 0; i < 10; ++i) {
    // fmod wraps the climb, keeping y above 4 and at most 46. A roll of 40 at t = 1 gives 70,
    // which wraps to 28, so y = 18.
    const double x = kCentre + dice.Range(-16, 16), y = 46 - std::fmod(dice.Range(0, 40) + t * 30, 42);
    const double r = dice.Range(0.8, 1.8);
    FillLine(p, x - r, y, x + r, y, 0.8, s.bright);
    FillLine(p, x, y - r, x, y + r, 0.8, s.bright);
  }
}

// Dark orbs spiralling into a swelling void.
void PaintVoid(Picture& p, const EffectStyle& s, double t, Dice& dice) {
  // Swells from 3 to 13 by t = 0.6, then collapses to 1.
  const double core = t < 0.6 ? 3 + 10 * t / 0.6 : 13 * (1 - (t - 0.6) / 0.4) + 1;
  for (int i = 0; i < 6; ++i) {
    // Six orbs, 60 degrees apart, move in from radius 26 to 4 while turning by 5 radians.
    const double a = i * kPi / 3 + t * 5, r = 22 * (1 - t) + 4;
    FillLine(p, kCentre, kCentre, kCentre + r * std::cos(a), kCentre + r * std::sin(a), 1.6, s.mid);
    FillDisc(p, kCentre + r * std::cos(a), kCentre + r * std::sin(a), 2.4, s.bright);
  }
  // The halo and core must follow the orbs to swallow them: at t = 0.6 the orbs are 12.8 from the
  // centre, under a core of 13 and a halo of 16.
  FillDisc(p, kCentre, kCentre, core + 3, s.mid);
  FillDisc(p, kCentre, kCentre, core, s.dark);
  FillRing(p, kCentre, kCentre, core + 5, core + 6, s.bright);
  for (int i = 0; i < 8; ++i) {
    // The core stays at 14 or less, so the lower bound is at most 20 and remains below 23.
    const double a = dice.Range(0, 2 * kPi), r = dice.Range(core + 6, 23);
    FillDisc(p, kCentre + r * std::cos(a), kCentre + r * std::sin(a), 0.8, s.mid);
  }
}

// Soft circles of light and little crosses rising from below.
void PaintBloom(Picture& p, const EffectStyle& s, double t, Dice& dice) {
  // Opens over the first quarter and closes over the last fifth; the ground ring and its ellipse
  // scale directly with it.
  const double open = t < 0.25 ? t / 0.25 : t > 0.8 ? 1 - (t - 0.8) / 0.2 : 1.0;
  FillRing(p, kCentre, 40, 18 * open - 1.5, 18 * open, s.mid);
  FillEllipse(p, kCentre, 40, 16 * open, 4 * open, s.dark);
  for (int i = 0; i < 9; ++i) {
    const double x = kCentre + dice.Range(-15, 15);
    const double y = 42 - std::fmod(dice.Range(0, 36) + t * 40, 40);
    // Arms keep at least half their rolled length, so crosses show even while the ring is closed.
    const double arm = dice.Range(1.2, 2.6) * (0.5 + open * 0.5);
    const std::uint32_t colour = i % 3 == 0 ? s.bright : s.mid;
    FillLine(p, x - arm, y, x + arm, y, 1.1, colour);
    FillLine(p, x, y - arm, x, y + arm, 1.1, colour);
  }
  for (int i = 0; i < 6; ++i) {
    const double x = kCentre + dice.Range(-12, 12), y = 40 - std::fmod(dice.Range(0, 30) + t * 28, 36);
    FillDisc(p, x, y, 1.0, s.bright);
  }
}

// A shield of light: a hexagon that spreads out and shimmers.
void PaintAura(Picture& p, const EffectStyle& s, double t, Dice& dice, int frame) {
  const double r = 8 + 14 * std::min(1.0, t / 0.5);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<double> hexagon;
    // The second hexagon is 2.2 smaller from centre to corner. Starting at 30 degrees puts corners
    // at the top and bottom.
    const double radius = r - pass * 2.2;
    for (int i = 0; i < 6; ++i) {
      hexagon.push_back(kCentre + radius * std::cos(i * kPi / 3 + kPi / 6));
      hexagon.push_back(kCentre + radius * std::sin(i * kPi / 3 + kPi / 6));
    }
    // Transparency is an ordinary colour here, so the second pass cuts the middle out and leaves
    // just a band.
    FillPolygon(p, hexagon, pass == 0 ? s.mid : kTransparent);
  }
  // Appears on even frames for the shimmer. It has to come after the cut-out, which would erase
  // it.
  if (frame % 2 == 0) FillRing(p, kCentre, kCentre, r * 0.5, r * 0.5 + 1, s.dark);
  for (int i = 0; i < 8; ++i) {
    const double a = dice.Range(0, 2 * kPi), d = r + dice.Range(-1, 2);
    FillDisc(p, kCentre + d * std::cos(a), kCentre + d * std::sin(a), 0.9, s.bright);
  }
}

// A battle cry: jagged shock lines thrown out from the centre with a ring
// that swells behind them.
void PaintShout(Picture& p, const EffectStyle& s, double t, Dice& dice) {
  const double reach = 6 + 18 * std::min(1.0, t / 0.6);
  const double fade = t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4;
  // The ring thins with fade, from 1.5 pixels to nothing at the end.
  FillRing(p, kCentre, kCentre, reach * 0.7 - 1.5 * fade, reach * 0.7, s.dark);
  const int rays = 10;
  for (int i = 0; i < rays; ++i) {
    const double a = i * 2 * kPi / rays + 0.15;
    // The comparison counts as 0 or 1: odd rays reach the full distance, even ones 80 percent of
    // it.
    const double r0 = reach * 0.45, r1 = reach * (0.8 + 0.2 * ((i % 2) != 0));
    // Both halves of a ray meet at a midpoint turned by up to 0.12 radians, which gives the kink.
    const double bend = dice.Range(-0.12, 0.12);
    const double xm = kCentre + (r0 + r1) / 2 * std::cos(a + bend),
                 ym = kCentre + (r0 + r1) / 2 * std::sin(a + bend);
    const double width = 2.2 * fade + 0.6;
    FillLine(p, kCentre + r0 * std::cos(a), kCentre + r0 * std::sin(a), xm, ym, width, s.mid);
    FillLine(p, xm, ym, kCentre + r1 * std::cos(a), kCentre + r1 * std::sin(a), width * 0.7, s.bright);
  }
  if (t < 0.4) FillDisc(p, kCentre, kCentre, 5 * (1 - t / 0.4) + 1, s.bright);
}

// Two rows of fangs snapping shut on the target, then a spatter.
void PaintFang(Picture& p, const EffectStyle& s, double t, Dice& dice) {
  const double close = std::min(1.0, t / 0.45);
  const double gap = 16 * (1 - close);
  const double fade = t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4 * 0.7;
  for (int side = 0; side < 2; ++side) {
    const double sign = side == 0 ? -1 : 1;
    // The jaws start at y = 0 and y = 50 and close to 16 and 34 at t = 0.45.
    const double base = kCentre + sign * (gap + 9);
    for (int i = 0; i < 4; ++i) {
      const double x = 11 + i * 9.3;
      // The outer fangs are 9 long, so when shut their tips meet exactly at the centre: 16 + 9 =
      // 25 and 34 - 9 = 25.
      const double length = (i == 0 || i == 3) ? 9.0 : 7.0;
      // Subtracting sign times the length points the fangs of both jaws inward; fade later
      // shortens them to 30 percent.
      std::vector<double> fang = {x - 3.4, base, x + 3.4, base, x, base - sign * length * fade};
      FillPolygon(p, fang, s.bright);
      FillLine(p, x - 3.4, base, x + 3.4, base, 1.2, s.mid);
    }
    FillLine(p, 6, base + sign * 1.5, 44, base + sign * 1.5, 2.5, s.dark);
  }
  if (t > 0.45) {
    for (int i = 0; i < 8; ++i) {
      const double a = dice.Range(0, 2 * kPi), r = (t - 0.45) * 30 + dice.Range(0, 3);
      FillDisc(p, kCentre + r * std::cos(a), kCentre + r * std::sin(a), 1.2 * fade + 0.3, s.mid);
    }
  }
}

// The ground splits: a jagged crack across the bottom, rocks thrown up and
// falling back.
void PaintQuake(Picture& p, const EffectStyle& s, double t, Dice& dice) {
  const double open = std::min(1.0, t / 0.3);
  // A separate Dice with a fixed seed gives the crack the same shape in each frame. Using the
  // frame's dice would make it jump about.
  Dice crack(7);
  double x = 4, y = 38;
  // At t = 0 the limit is 2, left of the start, so nothing is drawn. It moves to 48 by t = 0.3,
  // revealing more of the same crack.
  while (x < 46 * open + 2) {
    // The height is rolled around 38, not around the last point, so the crack stays level overall.
    const double nx = x + crack.Range(3, 6), ny = 38 + crack.Range(-4, 4);
    FillLine(p, x, y, nx, ny, 2.6, s.dark);
    FillLine(p, x, y, nx, ny, 1.0, s.bright);
    x = nx;
    y = ny;
  }
  for (int i = 0; i < 7; ++i) {
    const double rx = 8 + i * 5.6 + dice.Range(-1, 1);
    const double speed = 1.0 + (i % 3) * 0.35;
    // A throw with gravity. At speed 1 the rock peaks near 6.9 pixels at t = 0.4 and lands at
    // about 0.81; faster rocks are still in the air at the end.
    const double lift = 34 * speed * t - 42 * t * t;
    if (lift < 0) continue;
    const double size = 2.8 - (i % 2) * 0.8;
    FillDisc(p, rx, 36 - lift, size, s.mid);
    FillDisc(p, rx - size * 0.3, 36 - lift - size * 0.3, size * 0.45, s.bright);
  }
}

// Stones of fire falling from the upper right, each bursting where it lands.
void PaintMeteor(Picture& p, const EffectStyle& s, double t, Dice& dice) {
  for (int i = 0; i < 4; ++i) {
    // Stones set off 0.15 apart. local runs from 0 to 1 during the fall and beyond 1 after
    // landing; the fourth stone starts at 0.45 and lands at t = 0.9.
    const double start = i * 0.15, local = (t - start) / 0.45;
    const double tx = 12 + i * 8.5, ty = 30 + (i % 2) * 8;
    if (local < 0) continue;
    if (local < 1) {
      // Comes in from 22 right and 30 above the landing point. The tail offsets keep nearly the
      // same slope, so the tail trails along the path.
      const double x = tx + 22 * (1 - local), y = ty - 30 * (1 - local);
      FillLine(p, x, y, x + 7, y - 9.5, 2.2, s.mid);
      FillLine(p, x + 7, y - 9.5, x + 12, y - 16, 1.0, s.dark);
      FillDisc(p, x, y, 2.8, s.dark);
      FillDisc(p, x - 0.5, y - 0.5, 1.6, s.bright);
    } else if (local < 1.8) {
      // The ring grows from 2 to 9.2 before it ends at local 1.8; the flash inside it stops at
      // 1.3.
      const double r = 2 + (local - 1) * 9;
      FillRing(p, tx, ty, r - 1.4, r, s.mid);
      if (local < 1.3) FillDisc(p, tx, ty, r * 0.6, s.bright);
      for (int k = 0; k < 3; ++k) {
        const double a = dice.Range(0, 2 * kPi);
        FillDisc(p, tx + r * std::cos(a), ty + r * std::sin(a), 0.8, s.bright);
      }
    }
  }
}

}  // namespace

// Takes the first line whose first word is the name, so a later duplicate is ignored, as are
// mistakes in lines of other effects. The painter word is not checked here; PaintEffectStrip does
// that.
std::optional<EffectStyle> FindEffectStyle(const std::string& text, const std::string& name,
                                           std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::istringstream words(line);
    std::string first, painter, bright, mid, dark;
    // Extraction comes first: a blank line fails there, before first[0] is looked at.
    if (!(words >> first) || first[0] == '#' || first != name) continue;
    EffectStyle style;
    if (!(words >> style.painter >> bright >> mid >> dark) || !ParseHexColour(bright, style.bright) ||
        !ParseHexColour(mid, style.mid) || !ParseHexColour(dark, style.dark)) {
      error = "effects:" + std::to_string(lineNumber) + ": expected: name painter bright mid dark";
      return std::nullopt;
    }
    return style;
  }
  error = "effects: no line for '" + name + "'";
  return std::nullopt;
}

// An unknown painter name leaves the picture fully transparent, without an error; PaintEffectStrip
// rejects such names beforehand.
Picture PaintEffectFrame(const EffectStyle& style, int frame, int frames) {
  Picture p(kEffectGrid, kEffectGrid);
  // Five frames give 0, 0.25, 0.5, 0.75 and 1. A single frame takes the middle of the animation,
  // which also avoids dividing by zero.
  const double t = frames > 1 ? frame / static_cast<double>(frames - 1) : 0.5;
  // Depends on the frame number alone: frame 0 gives seed 17, frame 1 gives 7936.
  Dice dice(static_cast<std::uint32_t>(frame * 7919 + 17));
  if (style.painter == "slash")
    PaintSlash(p, style, t, dice);
  else if (style.painter == "burst")
    PaintBurst(p, style, t, dice);
  else if (style.painter == "flame")
    PaintFlame(p, style, t, dice, frame);
  else if (style.painter == "frost")
    PaintFrost(p, style, t, dice);
  else if (style.painter == "bolt")
    PaintBolt(p, style, t, dice, frame);
  else if (style.painter == "radiance")
    PaintRadiance(p, style, t, dice);
  else if (style.painter == "void")
    PaintVoid(p, style, t, dice);
  else if (style.painter == "bloom")
    PaintBloom(p, style, t, dice);
  else if (style.painter == "aura")
    PaintAura(p, style, t, dice, frame);
  else if (style.painter == "shout")
    PaintShout(p, style, t, dice);
  else if (style.painter == "fang")
    PaintFang(p, style, t, dice);
  else if (style.painter == "quake")
    PaintQuake(p, style, t, dice);
  else if (style.painter == "meteor")
    PaintMeteor(p, style, t, dice);
  return p;
}

std::optional<Picture> PaintEffectStrip(const EffectStyle& style, int frames, std::string& error) {
  // Must list the same names as the chain in PaintEffectFrame. A name missing here is refused; a
  // name missing there yields empty frames.
  static const char* const kPainters[] = {"slash", "burst", "flame", "frost", "bolt",  "radiance", "void",
                                          "bloom", "aura",  "shout", "fang",  "quake", "meteor"};
  bool known = false;
  for (const char* painter : kPainters) known = known || style.painter == painter;
  if (!known) {
    error = "unknown effect painter '" + style.painter + "'";
    return std::nullopt;
  }
  if (frames < 1 || frames > 51) {
    error = "an effect has 1 to 51 frames, not " + std::to_string(frames);
    return std::nullopt;
  }
  // 150 / 50 = 3. The cell size must stay a multiple of the grid size for a frame to fill its
  // cell.
  const int scale = kEffectCell / kEffectGrid;
  Picture strip(kEffectCell * frames, kEffectCell);
  for (int frame = 0; frame < frames; ++frame) {
    // Frame 2 starts at x = 300. Paste skips transparent pixels, which is enough because the strip
    // starts out transparent.
    Paste(strip, ScaleNearest(PaintEffectFrame(style, frame, frames), scale), frame * kEffectCell, 0);
  }
  return strip;
}

}  // namespace content
