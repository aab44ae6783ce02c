// The codes that event records hold, for the writers' reference: kinds, states, motion
// patterns, display types, map layer draws, route node commands, particle types and the layout
// of animation data. The numbers are the system's; the texts are ours.
#include <string>

#include "tools/gamedata/reference.h"

namespace gamedata {
namespace {

// Renders fixed lists of codes and their meanings as Markdown sections. Each list is a constant
// array of rows. Table() pairs it with a title, an introduction and its length, kTables fixes the
// order of the sections, and CodesMarkdown() walks that list and closes with the text on animation
// data. All of it is constant data, so there is no state to set up and no order of calls to keep.
// The rows are not checked against the runtime, so a change in what a code does there has to be
// copied here by hand.
struct Code {
    // Text rather than a number, so that one row can stand for several codes, as "4, 5, 7, 9, 11"
    // does.
    const char* code;
    // Goes into a Markdown table cell unescaped, so a vertical bar or a line break in it would
    // split the row.
    const char* text;
};

// Gives arrays of different lengths one common type, so that a single loop can print them. It only
// points at the rows and texts, which must outlive it; the constant arrays and literals used here
// last for the whole program.
struct CodeTable {
    const char* title;
    // Printed as a paragraph of its own above the table; it is Markdown, so backticks mark the
    // field names.
    const char* intro;
    const Code* codes;
    // The arrays have no closing row, so this count is the only thing that stops the printing
    // loop.
    int count;
};

// clang-format off
constexpr Code kKinds[] = {
    {"1", "object: moves by its motion pattern, drawn by its display type or its layer"},
    {"3", "route: nodes that objects follow"},
    {"4", "float array: 256 floats, and further array records after it"},
    {"5", "include: records taken from another event file at load"},
    {"10", "script: 50 lines that objects run"},
    {"11", "layer: draws the objects of its layer number in index order"},
    {"12", "tile map: draws a map (b0 is the map number)"},
    {"13", "layer sorted by depth (cZnpos)"},
    {"14", "layer sorted by height (cYnpos plus cHitY2)"},
    {"15", "particle emitter"},
    {"16", "particle emitter that only draws (a paused one)"},
};
// The numbers are ordered so that one comparison divides them: 300 and 400 are above 299 and take
// part in a frame, 100 and 201 do not.
constexpr Code kStates[] = {
    {"100", "erased"},
    {"201", "array kept over a scene change"},
    {"300", "stopped: updated, but not moved, drawn or hit-tested"},
    {"400", "active"},
};
// Rows are printed in the order they stand here and nothing sorts them, so the grouped row for the
// idle patterns comes before 6. Each code from 0 to 11 belongs to exactly one row; keep it so when
// splitting a group.
constexpr Code kMotionPatterns[] = {
    {"0", "reset when needed; follows its route; no velocity"},
    {"1", "follows its route and moves by its velocity, then runs its script"},
    {"2", "stays at the mouse"},
    {"3", "runs its script only"},
    {"4, 5, 7, 9, 11", "nothing"},
    {"6", "route, velocity and animation; stops at the end of the animation"},
    {"8", "route, velocity and animation, looping"},
    {"10", "stays at its parent's position plus its initial point"},
};
// Some rows lean on others: 16 is described as 2, and 39 as 0. Rewording or renumbering rows 0 or
// 2 therefore also changes what those rows tell the reader.
constexpr Code kDisplayTypes[] = {
    {"0", "the cell, keyed (black is transparent)"},
    {"1", "the cell, unkeyed"},
    {"2", "stretched by dZoom, keyed"},
    {"3", "stretched, unkeyed"},
    {"4", "blended with dBlend"},
    {"5", "blended 50 %"},
    {"6", "rotated by dAngle"},
    {"7", "rotated and zoomed"},
    {"8", "wave effect (dWaveWt, dWaveSz, dWaveSp, dWaveMd)"},
    {"9", "tiled scroll (dTilXSp, dTilYSp)"},
    {"10", "raster lines (dDwSize)"},
    {"11", "blinds (dLineIv)"},
    {"12", "shake (dGapSz)"},
    {"13", "roll (dDwType, dFallSp)"},
    {"14, 15", "keyed, on frames of one parity or the other"},
    {"16", "as 2"},
    {"17", "stretched, blended 50 %"},
    {"18, 19", "stretched, on frames of one parity or the other"},
    {"20", "additive with dBlend"},
    {"21", "additive"},
    {"22", "the digits of l0"},
    {"23", "stretched, additive"},
    {"24", "panel pieces (dDwType layout, dDwSize, dLineIv, dGapSz)"},
    {"25", "tiles with a wave"},
    {"26", "tiles split"},
    {"27", "tiles blended with dBlend"},
    {"28", "tiles added with dBlend"},
    {"29", "rotated and zoomed, blended"},
    {"30", "rotated and zoomed, additive"},
    {"31", "digits of l0, blended"},
    {"32", "digits of l0, additive"},
    {"33", "stretched, blended"},
    {"34", "stretched, additive with dBlend"},
    {"35", "a 3D quad, blended"},
    {"36", "a 3D quad, additive"},
    {"37", "debug overlay: boxes, hit box, circle, centre, label or index"},
    {"38", "the label in the bitmap font of the image"},
    {"39", "as 0"},
    {"40", "nothing"},
    {"41", "a 3D quad, multiplied"},
    {"42", "3D digits of l0, blended"},
    {"43", "3D digits of l0, additive"},
    {"44", "the cell on the quadrilateral f0-f7, blended"},
    {"45", "the cell on the quadrilateral f0-f7, additive"},
    {"46", "3D label text, blended"},
    {"47", "3D label text, additive"},
    {"48", "a 3D quad with a tint pass"},
};
// The same field as in the display types, but read differently for a tile map: 6 rotates an object
// by dAngle, while here it means that the map is not drawn. A change to one table does not carry
// over to the other.
constexpr Code kMapLayerDraws[] = {
    {"0, 2, 3, 9", "tiles keyed"},
    {"1", "tiles unkeyed"},
    {"4, 5", "3D tiles zoomed by dZoom and blended by dBlend (keyed 2D tiles without 3D)"},
    {"6", "not drawn"},
    {"7, 8", "keyed, on frames of one parity or the other"},
};
// The parameter changes its meaning with the command: hundredths of speed for 2 to 4 (250 is a
// speed of 2.5), frames for 5, a node for 6 and 7, an event for 9 to 11 and an emitter for 12.
constexpr Code kRouteNodes[] = {
    {"0", "restart: node 0 is the next target"},
    {"1", "pass (as every command above 12)"},
    {"2", "accelerate up to parameter hundredths, along the next segment too"},
    {"3", "decelerate down to parameter hundredths"},
    {"4", "set the speed to parameter hundredths"},
    {"5", "wait parameter frames"},
    {"6", "jump to node parameter"},
    {"7", "re-anchor: node parameter moves to where the follower is"},
    {"8", "stop (speed 0)"},
    {"9", "erase event parameter (0: self), resetting it"},
    {"10", "stop event parameter, resetting it"},
    {"11", "start event parameter, resetting it"},
    {"12", "emit a burst of emitter parameter at the follower"},
};
// Types 7 to 10 need a target event. The text of command slot 189 names this same range, so the
// two must be changed together.
constexpr Code kParticleMotions[] = {
    {"0", "stand still"},
    {"1", "linear"},
    {"2", "gravity"},
    {"3", "gravity, bouncing on a tile map"},
    {"4", "steer: turn and accelerate along the heading"},
    {"5", "gravity with random jitter"},
    {"6", "jitter, bouncing on a tile map"},
    {"7", "home in y on the target"},
    {"8", "home in x on the target"},
    {"9", "home in x and y"},
    {"10", "turn towards the target"},
    {"11", "none: the emitter draws another emitter's particles"},
    {"12", "each particle runs the emitter's script"},
};
// The additive types start at 20 but are not the plain ones plus 20: 1 is a dot, while 21 adds a
// dot onto its left neighbour as well, and the cross of 24 has no plain row at all.
constexpr Code kParticleDraws[] = {
    {"0", "nothing"},
    {"1", "dot"},
    {"2", "trail of points"},
    {"3", "trail of lines"},
    {"4", "spark"},
    {"5", "dimming trail of lines"},
    {"6", "flickering dot"},
    {"7", "fading dot"},
    {"8", "twinkling trail"},
    {"9", "twinkling dot"},
    {"10", "scatter"},
    {"11", "polygon"},
    {"12", "thick trail"},
    {"13", "thick dimming trail"},
    {"14", "trail of lines faded by age"},
    {"15", "2 x 2 block"},
    {"16", "the template's sprite"},
    {"17", "sprites along the trail"},
    {"18", "sprite animated over the life"},
    {"19", "sprites along the trail, animated over the life"},
    {"20", "additive dot"},
    {"21", "additive dot onto its left neighbour"},
    {"22", "additive spark"},
    {"23", "additive trail"},
    {"24", "additive cross"},
    {"25", "additive scatter"},
    {"26", "additive trail of lines"},
    {"27", "additive polygon"},
    {"28", "additive thick trail"},
    {"29", "additive trail of lines faded by age"},
};

// Takes the array by reference so that the compiler deduces N from it; the count cannot drift from
// the rows when some are added or removed. For kStates N is 4. A plain pointer would not match
// this parameter.
template <size_t N>
constexpr CodeTable Table(const char* title, const char* intro, const Code (&codes)[N]) {
    // The array decays to a pointer to its first row here, which is why its length has to be
    // stored beside it.
    return {title, intro, codes, int(N)};
}

// The order here is the order of the sections in the reference. A new array of codes appears there
// only once it has an entry in this list.
const CodeTable kTables[] = {
    Table("Kinds", "The last word of a record's body (`kind` in the source form).", kKinds),
    Table("States", "The first word of a record. Only events above 299 take part in a frame.", kStates),
    Table("Motion patterns", "`MotionPattern` of an object.", kMotionPatterns),
    Table("Display types", "`dDrawFn` of an object.", kDisplayTypes),
    Table("Map layer draw types", "`dDrawFn` of a tile-map event.", kMapLayerDraws),
    Table("Route node commands", "The command of a route node; its parameter says how much. A node's x and y count from the follower's initial point (`cInitX`, `cInitY`).", kRouteNodes),
    Table("Particle motion types", "The motion type of an emitter's particles.", kParticleMotions),
    Table("Particle draw types", "The draw type of an emitter's particles.", kParticleDraws),
};
// clang-format on

constexpr const char* kAnimationData =
    "## Animation data\n\n"
    "An object's animation-data event is a record whose body words (int32, not floats) from "
    "word 4 on hold the last frame of each animation: animation 0 runs from frame 0 to word 4, "
    "animation k from the frame after word 3 + k to word 4 + k. Frame f is cut from the sheet "
    "at x (f mod C) x w and y `cAnimY` + (f div C) x h, with C the cells per row and w, h the "
    "cell width and height; without animation data the base cell rectangle is drawn.\n";

}  // namespace

// Builds the text afresh on each call, and the caller owns the result. For the states this gives a
// heading, the introduction, the two header lines of the table, four rows and a blank line.
std::string CodesMarkdown() {
    std::string text;
    for (const CodeTable& table : kTables) {
        // The first operand must be a std::string, since two C strings cannot be joined with +.
        // The blank line before the header row keeps the table from running into the introduction,
        // and the row of dashes is what makes Markdown read the lines as a table.
        text += std::string("## ") + table.title + "\n\n" + table.intro + "\n\n| code | meaning |\n|---|---|\n";
        // Rows follow the header directly, because a blank line between them would end the table.
        for (int i = 0; i < table.count; ++i)
            text += std::string("| ") + table.codes[i].code + " | " + table.codes[i].text + " |\n";
        // The blank line closes the table; without it the next heading would directly follow the
        // last row.
        text += "\n";
    }
    // The animation text is appended last and starts with its own heading, relying on the blank
    // line the loop left after the final table.
    return text + kAnimationData;
}

}  // namespace gamedata
