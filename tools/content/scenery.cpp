/*
 * Paints two backdrops from back to front on small grids, then enlarges them fourfold. Later
 * shapes cover earlier ones, so the order of the calls is the depth of the scene. Each picture
 * draws its scattered details from one Dice with a fixed seed, so adding, removing or moving a
 * draw shifts everything drawn after it. In the title scene the frame number acts only through
 * phase, which leaves the scenery in place while colours and small offsets change.
 */
#include "tools/content/scenery.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/content/raster_shapes.h"

namespace content {
namespace {

constexpr double kPi = std::numbers::pi;

// Ordered dithering between two colours, for pixel-art gradients.
std::uint32_t Dithered(Rgb a, Rgb b, double t, int x, int y) {
  // A 4 x 4 tile of thresholds repeats over the picture. With t = 0.25, scaled is 1.5: half the
  // cells have a threshold below 0.5 and go up to band 2, the rest stay at band 1, which reads as
  // a colour between the two.
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const int steps = 6;
  const double scaled = std::clamp(t, 0.0, 1.0) * steps;
  int band = static_cast<int>(scaled);
  if (scaled - band > (kBayer[y & 3][x & 3] + 0.5) / 16.0) ++band;
  return PackRgb(Mix(a, b, std::min(band, steps) / static_cast<double>(steps)));
}

Rgb Hex(std::uint32_t value) { return UnpackRgb(value); }

// A ridge line of summed sines, the same for every frame.
double Ridge(double x, double base, double height, double seed) {
  // The weights add up to 1, so the line stays within height of base. Rows count downwards, so a
  // positive sum is a peak.
  return base - height * (0.55 * std::sin(x * 0.045 + seed) + 0.3 * std::sin(x * 0.11 + seed * 2.3) +
                          0.15 * std::sin(x * 0.27 + seed * 4.1));
}

void PaintRidge(Picture& p, double base, double height, double seed, Rgb colour, Rgb snow) {
  for (int x = 0; x < p.width; ++x) {
    const double top = Ridge(x, base, height, seed);
    // Each column is filled down to the bottom edge, so far ridges must be painted before near
    // ones and before the ground.
    for (int y = std::max(0, static_cast<int>(top)); y < p.height; ++y) {
      // Snow covers the top two or three rows, and only on high columns: with base 50 and height
      // 14, those whose top is above row 43.7. Passing the same colour twice gives a ridge without
      // snow.
      const bool capped = y < top + 2 && top < base - height * 0.45;
      p.Set(x, y, PackRgb(capped ? snow : colour));
    }
  }
}

}  // namespace

Picture PaintBattleField() {
  Picture p(160, 120);
  const Rgb skyTop = Hex(0x1c2450), skyLow = Hex(0x9a5a78), glow = Hex(0xe8a070);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < p.width; ++x) {
      // Rows 0 to 41 run from skyTop to skyLow, rows 42 to 59 from skyLow to glow.
      const double t = y / 60.0;
      p.Set(
          x, y,
          t < 0.7 ? Dithered(skyTop, skyLow, t / 0.7, x, y) : Dithered(skyLow, glow, (t - 0.7) / 0.3, x, y));
    }
  }
  Dice dice(7);
  for (int i = 0; i < 40; ++i) {
    // Separate declarators fix x as the first draw and y as the second; as two arguments of one
    // call their order would be up to the compiler.
    const int x = static_cast<int>(dice.Range(0, 160)), y = static_cast<int>(dice.Range(0, 30));
    p.Set(x, y, PackRgb(Mix(Hex(0xffffff), skyTop, y / 40.0)));
  }
  PaintRidge(p, 50, 14, 1.0, Hex(0x3a3458), Hex(0x8a86a8));
  PaintRidge(p, 58, 8, 3.0, Hex(0x2a3048), Hex(0x2a3048));
  // The plain: grass fading to the dusk light, with a trodden path.
  for (int y = 60; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double t = (y - 60) / 60.0;
      std::uint32_t colour = Dithered(Hex(0x2c4a3a), Hex(0x1c3024), t, x, y);
      // The path widens towards the viewer, from 6 pixels either side of its centre at row 60 to
      // about 35 at the bottom, which gives the plain its depth.
      const double pathCentre = 80 + 10 * std::sin(y * 0.08), pathHalf = 6 + t * 30;
      if (std::abs(x - pathCentre) < pathHalf) colour = Dithered(Hex(0x5a5046), Hex(0x3a3430), t, x, y);
      p.Set(x, y, colour);
    }
  }
  for (int i = 0; i < 90; ++i) {
    // Starting at row 62 keeps the lighter tip, one pixel higher, on the plain.
    const int x = static_cast<int>(dice.Range(0, 160)), y = static_cast<int>(dice.Range(62, 120));
    p.Set(x, y, PackRgb(Hex(0x3e6048)));
    p.Set(x, y - 1, PackRgb(Hex(0x4e7658)));
  }
  for (int i = 0; i < 5; ++i) {
    const double x = dice.Range(0, 160), y = dice.Range(66, 100), r = dice.Range(1.5, 3.5);
    FillEllipse(p, x, y, r * 1.4, r, PackRgb(Hex(0x4a4a52)));
    // A smaller, lighter ellipse shifted up and left gives the stone a lit side.
    FillEllipse(p, x - 0.5, y - 0.6, r, r * 0.5, PackRgb(Hex(0x6a6a74)));
  }
  return ScaleNearest(p, 4);
}

Picture PaintTitleFrame(int frame, int frames) {
  frames = std::max(frames, 1);
  // Frame `frames` would land on a full turn and equal frame 0. Whatever moves must use phase
  // times a whole number, or the loop would jump.
  const double phase = 2 * kPi * frame / frames;
  Picture p(214, 180);
  const Rgb top = Hex(0x0a0c28), middle = Hex(0x24305e), horizon = Hex(0x6a4a7e);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      // Below row 120 t passes 1; Dithered clamps it, so the horizon colour continues until the
      // land covers it.
      const double t = y / 120.0;
      p.Set(
          x, y,
          t < 0.6 ? Dithered(top, middle, t / 0.6, x, y) : Dithered(middle, horizon, (t - 0.6) / 0.4, x, y));
    }
  }
  // Stars twinkle, each on its own phase within the loop.
  Dice dice(11);
  // The dice are seeded anew for each frame and the draws do not depend on phase, so a star keeps
  // its place.
  for (int i = 0; i < 110; ++i) {
    const int x = static_cast<int>(dice.Range(0, 214)), y = static_cast<int>(dice.Range(0, 100));
    const double twinkle = 0.5 + 0.5 * std::sin(phase + i);
    // Read before the star covers it, because the arms below blend with this same sky colour.
    const Rgb sky = UnpackRgb(p.At(x, y));
    p.Set(x, y, PackRgb(Mix(sky, Hex(0xfff8e0), 0.3 + 0.7 * twinkle)));
    // Every ninth star grows a cross near its brightest, so the arms come and go within the loop.
    if (i % 9 == 0 && twinkle > 0.7) {
      p.Set(x + 1, y, PackRgb(Mix(sky, Hex(0xfff8e0), 0.5)));
      p.Set(x - 1, y, PackRgb(Mix(sky, Hex(0xfff8e0), 0.5)));
      p.Set(x, y + 1, PackRgb(Mix(sky, Hex(0xfff8e0), 0.5)));
      p.Set(x, y - 1, PackRgb(Mix(sky, Hex(0xfff8e0), 0.5)));
    }
  }
  // The moon, with a soft halo.
  FillDisc(p, 168, 44, 17, PackRgb(Mix(middle, Hex(0xfff0c0), 0.12)));
  // The discs go from large to small, each leaving a rim of the one before.
  FillDisc(p, 168, 44, 13, PackRgb(Mix(middle, Hex(0xfff0c0), 0.25)));
  FillDisc(p, 168, 44, 10, PackRgb(Hex(0xfff4d0)));
  FillDisc(p, 164, 41, 2.2, PackRgb(Hex(0xe8dcb0)));
  FillDisc(p, 171, 48, 1.6, PackRgb(Hex(0xe8dcb0)));
  // The eleven frames loop about twice a second, too fast for drifting
  // clouds: they stay still, and only the stars, the flag, the windows and
  // the fireflies move.
  for (int band = 0; band < 2; ++band) {
    const double cy = band == 0 ? 58 : 84;
    const std::uint32_t colour = PackRgb(band == 0 ? Hex(0x3c3c70) : Hex(0x54487c));
    for (int i = 0; i < 4; ++i) {
      // Clouds stand 53.5 pixels apart; the lower row is shifted by 30 - 20 = 10 so the two do not
      // line up.
      const double cx = i * 214.0 / 4 + band * 30 - (band == 1 ? 20 : 0);
      FillEllipse(p, cx + 20, cy, 20, 3.2, colour);
      FillEllipse(p, cx + 14, cy - 2.5, 9, 3, colour);
      FillEllipse(p, cx + 26, cy - 1.8, 7, 2.4, colour);
    }
  }
  PaintRidge(p, 118, 22, 0.4, Hex(0x2c2a54), Hex(0x8a8ab8));
  PaintRidge(p, 132, 12, 2.2, Hex(0x1e2040), Hex(0x1e2040));
  // The castle on its hill.
  const std::uint32_t stone = PackRgb(Hex(0x141430)), edge = PackRgb(Hex(0x2a2a5a));
  FillEllipse(p, 104, 160, 70, 26, PackRgb(Hex(0x121a2c)));
  p.FillRect(76, 104, 56, 40, stone);
  // Battlements: teeth two pixels wide with gaps of two, resting on the wall's top at row 104.
  for (int x = 76; x < 132; x += 4) p.FillRect(x, 101, 2, 3, stone);
  for (const int towerX : {70, 126}) {
    p.FillRect(towerX, 88, 12, 56, stone);
    for (int x = towerX; x < towerX + 12; x += 3) p.FillRect(x, 85, 2, 3, stone);
    FillPolygon(p, {towerX - 2.0, 86, towerX + 6.0, 70, towerX + 14.0, 86}, PackRgb(Hex(0x3a1c3c)));
  }
  p.FillRect(96, 70, 16, 40, stone);
  FillPolygon(p, {93, 72, 104, 48, 115, 72}, PackRgb(Hex(0x4a2040)));
  p.FillRect(103, 36, 1, 13, edge);
  // The flag waves on the loop.
  for (int x = 0; x < 10; ++x) {
    // Each column lags its neighbour by 0.7 radians, so the ten columns show about one full wave,
    // at most two pixels up or down.
    const int wave = static_cast<int>(std::lround(1.5 * std::sin(phase + x * 0.7)));
    p.FillRect(104 + x, 36 + wave, 1, 4, PackRgb(x < 5 ? Hex(0xd03040) : Hex(0xb02434)));
  }
  p.FillRect(98, 128, 12, 16, PackRgb(Hex(0x0a0a18)));
  FillEllipse(p, 104, 128, 6, 5, PackRgb(Hex(0x0a0a18)));
  // Lit windows flicker gently.
  const int windows[][2] = {{74, 96},  {130, 96}, {74, 112}, {130, 112}, {102, 80},
                            {102, 94}, {84, 114}, {90, 114}, {116, 114}, {122, 114}};
  int index = 0;
  for (const auto& w : windows) {
    // The factor is 1 or 2, both whole, so each window ends the loop at the level where it began;
    // the level stays between 0.5 and 1.
    const double glowLevel = 0.75 + 0.25 * std::sin(phase * (index % 2 + 1) + index * 1.3);
    p.FillRect(w[0], w[1], 2, 3, PackRgb(Mix(Hex(0x6a4020), Hex(0xffd070), glowLevel)));
    ++index;
  }
  // Foreground meadow with a few fireflies.
  for (int y = 150; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double hill = 150 + 6 * std::sin(x * 0.03 + 1.0) + 3 * std::sin(x * 0.11);
      if (y >= hill) p.Set(x, y, Dithered(Hex(0x18283a), Hex(0x0c1420), (y - hill) / 25.0, x, y));
    }
  }
  for (int i = 0; i < 12; ++i) {
    const double angle = phase + i * 2.1;
    // Both draws happen even for a firefly that is dark in this frame, since skipping them would
    // move the later ones. The doubled angle in y bends the path into a small figure of eight.
    const double x = dice.Range(10, 204) + 3 * std::cos(angle),
                 y = dice.Range(152, 176) + 2 * std::sin(angle * 2);
    // Lit for about 60% of the loop, each firefly at its own time.
    if (std::sin(phase + i) > -0.3) p.Set(static_cast<int>(x), static_cast<int>(y), PackRgb(Hex(0xd8ff90)));
  }
  return ScaleNearest(p, 4);
}

}  // namespace content
