// The pictures of the bundled demo game, drawn here so that every pixel of the demo is our own.
// Sheets are laid out in 16 x 16 cells where the game animates them; the places of the cells
// are the ones the demo's event files cut (demo/game/*.dat.src).
#include "tools/imagegen/demo_art.h"

#include <cmath>
#include <numbers>
#include <string>

#include "base/convert.h"
#include "tools/imagegen/canvas.h"

namespace imagegen {
namespace {

constexpr uint32_t kOutline = 0x281C1C;  // near black: pure black is the transparent colour

// The player: a child in a red shirt, seen from the front, the side and the back. Each view is
// a head and body over two leg poses, standing and in mid-step.
constexpr Palette kPlayerInks = {{'o', kOutline}, {'h', 0x6B3A1E}, {'s', 0xF2C29B},
                                 {'e', kOutline}, {'r', 0xC8413C}, {'R', 0x962C2C},
                                 {'b', 0x3C5A9B}, {'f', 0x4A3020}};

// Seen from the front and from the back the child differs only in the head's middle rows.
constexpr Rows kHeadTop = {"....oooooooo....", "...ohhhhhhhho...", "..ohhhhhhhhhho.."};
constexpr Rows kFace = {"..ohssssssssho..", "..ossessssesso..", "..osssssssssso..",
                        "...osssssssso..."};
constexpr Rows kBackOfHead = {"..ohhhhhhhhhho..", "..ohhhhhhhhhho..", "..ohhhhhhhhhho..",
                              "...ohhhhhhhho..."};
constexpr Rows kBody = {"....oooooooo....", "...orrrrrrrro...", "..osrrrrrrrrso..",
                        "..osrRrrrrRrso..", "...orrrrrrrro...", "...obbbbbbbbo..."};
constexpr Rows kFrontLegsStand = {"...obbboobbbo...", "...obbo..obbo...", "...offo..offo..."};
constexpr Rows kFrontLegsStep = {"...obbboobbbo...", "...offo..obbo...", "...oooo..offo..."};

constexpr Rows kPlayerSide = {
    ".....ooooooo....", "....ohhhhhhho...", "...ohhhhhhhhho..", "...ohhhhssssso..",
    "...ohhhsssseso..", "...ohhssssssso..", "....ohssssssso..", ".....ooooooo....",
    "....orrrrrro....", "....orrrrrrso...", "....orRrrrrso...", "....orrrrrro....",
    "....obbbbbbo....",
};
constexpr Rows kSideLegsStand = {"....obbbbbbo....", ".....obbbbo.....", ".....offffo....."};
constexpr Rows kSideLegsStep = {"....obbbbbbo....", "...obbo..obbo...", "...offo..offo..."};

// A chick that hops along its way; its four frames lift it 0, 1, 2 and 1 pixels.
constexpr Rows kChick = {
    "......oooo......", ".....oyyyyo.....", "....oyyyyeyo....", "....oyyyyyykk...",
    "...ooyyyyyyo....", "..oyyyyyyyyyo...", "..oyYYyyyyyyo...", "..oyyYYyyyyyo...",
    "...oyyyyyyyo....", "....ooooooo.....", ".....k...k......", "....kk..kk......",
};
constexpr Palette kChickInks = {
    {'o', 0x6A4A10}, {'y', 0xF8D848}, {'Y', 0xD8A830}, {'k', 0xF08828}, {'e', kOutline}};

constexpr Rows kButterflyOpen = {
    "..ooo......ooo..", ".oppPo....oPppo.", ".opppPo..oPpppo.", ".oppppPddPppppo.",
    ".opppppddpppppo.", "..oppppddppppo..", "...oppPddPppo...", "..opppoddopppo..",
    "..oppo.dd.oppo..", "...oo..dd..oo...",
};
constexpr Rows kButterflyClosed = {
    "......o..o......", ".....oPddPo.....", ".....oPddPo.....", "....opPddPpo....",
    "....oppddppo....", ".....ooddoo.....", ".......dd.......",
};
constexpr Palette kButterflyInks = {
    {'o', 0x5A2040}, {'p', 0xE860A8}, {'P', 0xA83878}, {'d', 0x382828}};

constexpr Rows kGem = {
    "......oooo......", ".....ocwcco.....", "....occwcCco....",
    "...occccccCco...", "...oCccccCCCo...", "....oCcccCCo....",
    ".....oCcCCo.....", "......oCCo......", ".......oo.......",
};
constexpr Palette kGemLit = {{'o', 0x103040}, {'c', 0x48D8F0}, {'C', 0x2890C0}, {'w', 0xF8F8F8}};
constexpr Palette kGemDark = {{'o', 0x181C24}, {'c', 0x505868}, {'C', 0x383E4A}, {'w', 0x687080}};

// A ghost over the night pond, its hem waving in two frames; drawn half see-through.
constexpr Rows kGhost = {
    ".....oooooo.....", "....owwwwwwo....", "...owwwwwwwwo...", "...owoowwoowo...",
    "...owoowwoowo...", "...owwwwwwwwo...", "...owwwoowwwo...", "...owwwwwwwwo...",
    "...owwwwwwwwo...", "...owwwwwwwwo...",
};
constexpr Rows kGhostHem0 = {"...owwowwowwo...", "...oo.oo.oo.o..."};
constexpr Rows kGhostHem1 = {"...owowwowwwo...", "...o.oo.oo.oo..."};
constexpr Palette kGhostInks = {{'o', 0x8090B8}, {'w', 0xD8E8F8}};

// Letters of five by seven pixels for the title.
struct Glyph {
    char letter;
    const char* rows[7];
};
constexpr Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};

const Glyph* FindGlyph(char letter) {
    for (const Glyph& glyph : kFont)
        if (glyph.letter == letter) return &glyph;
    return nullptr;
}

// Writes `text` from (x, y) with each font pixel `scale` pixels square; blanks are 6 wide.
// `ink` gives the colour of a pixel by its row within the glyph, for a gradient.
template <typename Ink>
void Print(Canvas& canvas, int32_t x, int32_t y, const char* text, int32_t scale, Ink ink) {
    for (; *text != '\0'; ++text, x += 6 * scale) {
        const Glyph* glyph = FindGlyph(*text);
        if (!glyph) continue;
        for (int32_t j = 0; j < 7; ++j)
            for (int32_t i = 0; i < 5; ++i)
                if (glyph->rows[j][i] == '#')
                    canvas.FillRect(x + i * scale, y + j * scale, scale, scale, ink(j * scale));
    }
}

// ---- sprite sheets ------------------------------------------------------------------------

// The front and the back: the head's top, the face or the back of the head, and the body, over
// legs standing or stepping.
bool DrawFacingCell(Canvas& sheet, int32_t cell, Rows middle, Rows legs) {
    const int32_t x = cell * 16;
    return sheet.Stamp(x, 0, kHeadTop, kPlayerInks) && sheet.Stamp(x, 3, middle, kPlayerInks) &&
           sheet.Stamp(x, 7, kBody, kPlayerInks) && sheet.Stamp(x, 13, legs, kPlayerInks);
}

// The side view, facing right or, mirrored, left.
bool DrawSideCell(Canvas& sheet, int32_t cell, Rows legs, bool mirror) {
    const int32_t x = cell * 16;
    return sheet.Stamp(x, 0, kPlayerSide, kPlayerInks, mirror) &&
           sheet.Stamp(x, 13, legs, kPlayerInks, mirror);
}

// Firefly and sparkle cells are soft light, meant to be drawn additively.
void DrawLight(Canvas& sheet, int32_t x, int32_t y, double radius, uint32_t color) {
    for (int32_t j = 0; j < 16; ++j)
        for (int32_t i = 0; i < 16; ++i) {
            const double d = std::hypot(i + 0.5 - 8, j + 0.5 - 8) / radius;
            if (d < 1.0) sheet.Plot(x + i, y + j, Mix(kClear, color, (1 - d) * (1 - d)));
        }
}

void DrawSparkle(Canvas& sheet, int32_t x, int32_t y, int32_t arm) {
    const uint32_t core = 0xFFFFF0, glint = 0xF8E080;
    for (int32_t k = 1; k <= arm; ++k) {
        const uint32_t c = Mix(glint, 0x604010, static_cast<double>(k) / (arm + 1));
        sheet.Plot(x + 8 + k, y + 8, c);
        sheet.Plot(x + 8 - k, y + 8, c);
        sheet.Plot(x + 8, y + 8 + k, c);
        sheet.Plot(x + 8, y + 8 - k, c);
    }
    if (arm > 2) {
        sheet.Plot(x + 7, y + 7, glint);
        sheet.Plot(x + 9, y + 9, glint);
        sheet.Plot(x + 7, y + 9, glint);
        sheet.Plot(x + 9, y + 7, glint);
    }
    sheet.Plot(x + 8, y + 8, core);
}

void DrawLeaf(Canvas& sheet, int32_t x, int32_t y) {
    Canvas leaf(16, 16);
    for (int32_t j = 0; j < 16; ++j)
        for (int32_t i = 0; i < 16; ++i) {
            // Along the diagonal: u along the leaf, v across it; pointed at both ends.
            const double u = (i + j - 15) / 2.0, v = (i - j) / 2.0;
            const double half = 3.2 * (1 - (u * u) / 42.0);
            if (std::abs(v) <= half)
                leaf.Plot(i, j,
                          std::abs(v) < 0.6 ? 0xA04018 : Mix(0xF09038, 0xD04820, (u + 6.5) / 13));
        }
    leaf.Outline(0x602010);
    leaf.Plot(1, 14, 0x583010);  // the stalk
    leaf.Plot(2, 13, 0x583010);
    sheet.Paste(x, y, leaf);
}

// chars.png, 8 cells a row:
//   row 0: the player down, left, right and up, two cells each (standing, stepping);
//   row 1: the chick's four hops, the butterfly open and closed, the firefly bright and dim;
//   row 2: the gem lit and dark, four sparkle sizes, the ghost's two frames;
//   row 3: the leaf.
bool DrawChars(Canvas& sheet) {
    bool ok = DrawFacingCell(sheet, 0, kFace, kFrontLegsStand) &&
              DrawFacingCell(sheet, 1, kFace, kFrontLegsStep) &&
              DrawSideCell(sheet, 2, kSideLegsStand, true) &&
              DrawSideCell(sheet, 3, kSideLegsStep, true) &&
              DrawSideCell(sheet, 4, kSideLegsStand, false) &&
              DrawSideCell(sheet, 5, kSideLegsStep, false) &&
              DrawFacingCell(sheet, 6, kBackOfHead, kFrontLegsStand) &&
              DrawFacingCell(sheet, 7, kBackOfHead, kFrontLegsStep);
    constexpr int32_t kHop[] = {0, 1, 2, 1};
    for (int32_t i = 0; i < 4; ++i)
        ok = ok && sheet.Stamp(16 * i, 16 + 4 - kHop[i], kChick, kChickInks);
    ok = ok && sheet.Stamp(64, 16 + 3, kButterflyOpen, kButterflyInks) &&
         sheet.Stamp(80, 16 + 4, kButterflyClosed, kButterflyInks);
    DrawLight(sheet, 96, 16, 8.0, 0xE0FF70);
    DrawLight(sheet, 112, 16, 6.0, 0x90D040);
    ok = ok && sheet.Stamp(0, 32 + 3, kGem, kGemLit) && sheet.Stamp(16, 32 + 3, kGem, kGemDark);
    constexpr int32_t kArms[] = {1, 3, 5, 2};
    for (int32_t i = 0; i < 4; ++i) DrawSparkle(sheet, 32 + 16 * i, 32, kArms[i]);
    ok = ok && sheet.Stamp(96, 32 + 2, kGhost, kGhostInks) &&
         sheet.Stamp(96, 32 + 12, kGhostHem0, kGhostInks) &&
         sheet.Stamp(112, 32 + 2, kGhost, kGhostInks) &&
         sheet.Stamp(112, 32 + 12, kGhostHem1, kGhostInks);
    DrawLeaf(sheet, 0, 48);
    return ok;
}

// A round tree of overlapping leaf clusters on a short trunk, outlined.
Canvas Tree(uint32_t leaf, uint32_t shade, uint32_t light, uint32_t trunk) {
    Canvas tree(32, 32);
    tree.FillRect(13, 20, 6, 10, trunk);
    tree.FillRect(12, 28, 8, 2, trunk);
    const struct {
        double x, y, r;
    } clusters[] = {{16, 11, 9},  {9, 15, 6.5}, {23, 15, 6.5},
                    {12, 7, 5.5}, {20, 7, 5.5}, {16, 18, 6}};
    for (const auto& c : clusters) tree.FillDisc(c.x, c.y, c.r, shade);
    for (const auto& c : clusters) tree.FillDisc(c.x - 1, c.y - 1, c.r - 1.5, leaf);
    tree.FillDisc(12, 6, 2, light);
    tree.FillDisc(19, 5, 1.5, light);
    tree.FillDisc(8, 13, 1.5, light);
    tree.Outline(kOutline);
    return tree;
}

Canvas WindmillTower() {
    Canvas tower(32, 48);
    for (int32_t y = 10; y < 47; ++y) {
        const int32_t half = 5 + (y - 10) / 4;  // tapering upwards
        tower.FillRect(16 - half, y, 2 * half, 1, y % 6 == 0 ? 0xC8B8A0 : 0xE8DCC8);
    }
    for (int32_t y = 2; y < 10; ++y) tower.FillRect(16 - (y - 1), y, 2 * (y - 1), 1, 0xA83830);
    tower.FillRect(13, 37, 6, 10, 0x704828);  // the door
    tower.FillRect(14, 22, 4, 4, 0x384868);   // a window
    tower.Outline(kOutline);
    return tower;
}

// Four latticed sails round a hub: turned by the game's rotating display type.
Canvas WindmillSails() {
    Canvas sails(32, 32);
    const uint32_t wood = 0x885830, cloth = 0xF0E8D8;
    for (int32_t k = 2; k < 15; ++k) {
        sails.FillRect(16 - 1, 16 - k - 1, 2, 1, wood);  // up
        sails.FillRect(16 + k, 16 - 1, 1, 2, wood);      // right
        sails.FillRect(16 - 1, 16 + k, 2, 1, wood);      // down
        sails.FillRect(16 - k - 1, 16 - 1, 1, 2, wood);  // left
    }
    sails.FillRect(17, 3, 5, 10, cloth);
    sails.FillRect(19, 17, 10, 5, cloth);
    sails.FillRect(10, 19, 5, 10, cloth);
    sails.FillRect(3, 10, 10, 5, cloth);
    sails.FillDisc(16, 16, 2.5, 0x604020);
    sails.Outline(kOutline);
    return sails;
}

Canvas Rock() {
    Canvas rock(16, 16);
    rock.FillEllipse(8, 11, 7, 4.5, 0x707478);
    rock.FillEllipse(7, 10, 5, 3, 0x9098A0);
    rock.FillEllipse(6, 9, 2, 1.2, 0xB8C0C8);
    rock.Outline(kOutline);
    return rock;
}

Canvas Bush() {
    Canvas bush(16, 16);
    bush.FillEllipse(8, 10, 7, 5, 0x2E7A2E);
    bush.FillEllipse(7, 9, 5, 3.5, 0x3E9A3A);
    const int32_t flowers[][2] = {{4, 8}, {9, 6}, {12, 10}, {7, 12}};
    for (const auto& f : flowers) {
        bush.FillRect(f[0], f[1], 2, 2, 0xF070A0);
        bush.Plot(f[0], f[1], 0xFFF0F8);
    }
    bush.Outline(kOutline);
    return bush;
}

Canvas Cloud() {
    Canvas cloud(48, 24);
    const struct {
        double x, y, rx, ry;
    } puffs[] = {{14, 14, 10, 7}, {25, 10, 11, 8}, {35, 14, 10, 7}, {24, 16, 18, 6}};
    for (const auto& p : puffs) cloud.FillEllipse(p.x, p.y, p.rx, p.ry, 0xC8D0E0);
    for (const auto& p : puffs) cloud.FillEllipse(p.x - 1, p.y - 2, p.rx - 2, p.ry - 2, 0xF0F4FC);
    return cloud;
}

// props.bmp: the day tree (0, 0), the night tree (32, 0), the windmill tower (64, 0, 32 x 48),
// its sails (96, 0), the rock (96, 32), the bush (112, 32) and the cloud (0, 32, 48 x 24).
Canvas DrawProps() {
    Canvas props(128, 64);
    props.Paste(0, 0, Tree(0x3C9A3C, 0x287028, 0x78C860, 0x6A4424));
    props.Paste(32, 0, Tree(0x2E5A6E, 0x1E3E50, 0x4E7A90, 0x3A3040));
    props.Paste(64, 0, WindmillTower());
    props.Paste(96, 0, WindmillSails());
    props.Paste(96, 32, Rock());
    props.Paste(112, 32, Bush());
    props.Paste(0, 32, Cloud());
    return props;
}

// glow.png: a soft warm light (0, 0), the sun with its rays (32, 0), the moon (64, 0).
Canvas DrawGlow() {
    Canvas glow(96, 32);
    for (int32_t j = 0; j < 32; ++j)
        for (int32_t i = 0; i < 32; ++i) {
            const double d = std::hypot(i + 0.5 - 16, j + 0.5 - 16) / 16;
            if (d < 1.0) glow.Plot(i, j, Mix(kClear, 0xFFC860, (1 - d) * (1 - d)));
        }
    constexpr double kPi = std::numbers::pi;
    for (int32_t ray = 0; ray < 8; ++ray) {
        const double a = ray * kPi / 4;
        for (double r = 10; r < 15.5; r += 0.25) {
            const double width = (15.5 - r) / 5.5 * 2.0;
            for (double w = -width; w <= width; w += 0.25)
                glow.Plot(32 + base::FloatToInt(16 + r * std::sin(a) + w * std::cos(a)),
                          base::FloatToInt(16 - r * std::cos(a) + w * std::sin(a)), 0xF8B030);
        }
    }
    Canvas sun(32, 32);
    sun.FillDisc(16, 16, 9, 0xF8D040);
    sun.FillDisc(14.5, 14.5, 6, 0xFFF090);
    for (int32_t j = 0; j < 32; ++j)
        for (int32_t i = 0; i < 32; ++i)
            if (sun.At(i, j) != kClear) glow.Plot(32 + i, j, sun.At(i, j));

    Canvas moon(32, 32);
    moon.FillDisc(16, 16, 12, 0xF0ECC8);
    moon.FillDisc(12, 12, 3, 0xD0CCA8);
    moon.FillDisc(20, 19, 2, 0xD0CCA8);
    moon.FillDisc(14, 22, 1.5, 0xD0CCA8);
    moon.FillDisc(23, 10, 9, kClear);  // the shadow that makes it a crescent
    glow.Paste(64, 0, moon);
    return glow;
}

// logo.bmp: the name in gold over a dark outline (0, 0, 96 x 24) and the prompt "PRESS SPACE"
// in white (0, 24, 68 x 9).
Canvas DrawLogo() {
    Canvas logo(96, 34);
    const auto gold = [](int32_t row) { return Mix(0xFFF0A0, 0xD07818, row / 20.0); };
    Print(logo, 9, 2, "MORV", 3, gold);
    Canvas prompt(68, 9);
    Print(prompt, 1, 1, "PRESS SPACE", 1, [](int32_t) { return 0xF8F8F8u; });
    prompt.Outline(0x303048);
    logo.Outline(0x402010);
    logo.Paste(0, 24, prompt);
    return logo;
}

// ---- backgrounds, 160 x 120, shown twice their size ----------------------------------------

// The height of the far hills at column x.
int32_t HillTop(int32_t x) {
    return 24 + base::FloatToInt(5 * std::sin(x * 0.045) + 3 * std::sin(x * 0.11 + 1.3));
}

// The path across the meadow, a band about y = 56 that bends.
bool OnPath(int32_t x, int32_t y) {
    const double centre = 56 + 4 * std::sin(x * 0.05);
    return std::abs(y - centre) < 4.5;
}

Canvas DrawMeadow() {
    Canvas meadow(160, 120);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x) {
            uint32_t c;
            if (y < HillTop(x) - 6)
                c = Mix(0x78B8F0, 0xC8E8F8, y / 24.0);
            else if (y < HillTop(x))
                c = 0x6AA860;
            else if (OnPath(x, y))
                c = Noise(x, y, 3) < 40 ? 0xB89868 : 0xD8C090;
            else {
                const uint32_t n = Noise(x, y, 1);
                c = n < 30 ? 0x3E8A36 : n > 235 ? 0x88D060 : 0x58A848;
                if (Noise(x, y, 2) > 252) c = (x + y) % 2 ? 0xF8F8F8 : 0xF8E048;  // daisies
            }
            meadow.Plot(x, y, c);
        }
    // The pond the chicks walk round, with ripples.
    meadow.FillEllipse(64, 86, 30, 15, 0x6A9A50);
    meadow.FillEllipse(64, 86, 28, 13.5, 0x3870B8);
    meadow.FillEllipse(60, 83, 22, 9, 0x4888D0);
    for (int32_t k = 0; k < 3; ++k) meadow.FillRect(48 + 12 * k, 80 + 4 * (k % 2), 6, 1, 0x98C8F0);
    // The fence that closes the meadow on the left.
    for (int32_t y = 26; y < 120; y += 8) meadow.FillRect(1, y, 2, 6, 0x8A6038);
    meadow.FillRect(0, 28, 4, 1, 0x6A4424);
    for (int32_t y = 28; y < 120; y += 8) meadow.FillRect(0, y + 3, 4, 1, 0x6A4424);
    return meadow;
}

// The same country at night; deep water closes it on the right. At most 256 colours, for the
// indexed BMP.
Canvas DrawNight() {
    Canvas night(160, 120);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x) {
            uint32_t c;
            if (y < HillTop(x) - 6) {
                c = Mix(0x080C28, 0x202850, y / 24.0);
                if (Noise(x, y, 7) > 250) c = Noise(x, y, 8) > 128 ? 0xF8F8E0 : 0x9098C0;
            } else if (y < HillTop(x)) {
                c = 0x142030;
            } else if (OnPath(x, y)) {
                c = 0x4A4860;
            } else {
                const uint32_t n = Noise(x, y, 1);
                c = n < 30 ? 0x102418 : n > 235 ? 0x2A5038 : 0x1A3828;
            }
            night.Plot(x, y, c);
        }
    // The lake that fills the right-hand side, and the moon's path on it.
    night.FillEllipse(150, 88, 42, 30, 0x2A4A40);
    night.FillEllipse(150, 88, 40, 28, 0x102040);
    for (int32_t k = 0; k < 6; ++k)
        night.FillRect(128 + (k % 2) * 3, 70 + 6 * k, 14 - 2 * (k % 3), 1, 0x8088A0);
    return night;
}

Canvas DrawTitle() {
    Canvas title(160, 120);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x) {
            uint32_t c = y < 70 ? Mix(0x201848, 0xF09060, y / 70.0)
                                : Mix(0xF09060, 0xF8C880, (y - 70) / 10.0);
            if (y < 50 && Noise(x, y, 5) > 252) c = Mix(c, 0xFFFFFF, 0.7);
            if (y > 78 + 6 * std::sin(x * 0.04)) c = Mix(0x402850, 0x201430, (y - 78) / 42.0);
            title.Plot(x, y, c);
        }
    return title;
}

// panel.bmp: the title menu's window, 96 x 48, blank: the text window draws it anew.
Canvas DrawPanel() { return Canvas(96, 48); }

}  // namespace

bool WriteDemoImages(const std::string& dir) {
    Canvas chars(128, 64);
    if (!DrawChars(chars)) return false;
    return WritePngFile(chars, dir + "/chars.png") &&
           WriteBmpFile(DrawProps(), dir + "/props.bmp") &&
           WritePngFile(DrawGlow(), dir + "/glow.png") &&
           WriteBmpFile(DrawLogo(), dir + "/logo.bmp") &&
           WriteBmpFile(DrawMeadow(), dir + "/meadow.bmp") &&
           WriteIndexedBmpFile(DrawNight(), dir + "/night.bmp") &&
           WritePngFile(DrawTitle(), dir + "/title.png") && WriteBmpFile(DrawPanel(), dir + "/panel.bmp");
}

}  // namespace imagegen
