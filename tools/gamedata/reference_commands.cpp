// What each command slot does, in the writers' words: the meaning of its operands and its effect.
// The names, the operand kinds and whether a slot runs come from the command table itself.
#include "tools/gamedata/reference.h"

#include <iterator>

#include "runtime/script/script_runner.h"

namespace gamedata {
namespace {

// Conventions the texts lean on, said once at the top of the reference: "value a2/a3" is the
// pair of a variable and a literal in hundredths (the variable when it is not 0); "event a1/a3"
// an event index given as a literal or, when the variable is not 0, by a variable; "jump to L"
// takes line L next; "unless 0" means a target of 0 does not jump.
// clang-format off
constexpr CommandHelp kCommandHelp[] = {
    {"-", "Does nothing."},  // 0
    {"a1 line on the first run, a2 line on later runs (0: go on)", "A stopped event ends its run. On the first run after a reset jumps to a1 and sets cNowFlg to 1; later runs jump to a2."},  // 1
    {"id a1/variable a2; a3 loop flag", "Plays the scene's audio entry (media, tune or Ogg stream); an Ogg stream is refilled each time this runs."},  // 2
    {"id a1/variable a2", "Stops the scene's audio entry."},  // 3
    {"a1 variable, a2 line, a3 other line (unless 0)", "Jumps to a2 when variable a1 is not 0, else to a3."},  // 4
    {"a1 line, a2 variable holding the line (0: use a1)", "Jumps to a line; 0 restarts the script, 50 ends the run."},  // 5
    {"a1 variable, value a2/a3, a4 event (0: self)", "Sets variable a1 of event a4 to the value, read from self."},  // 6
    {"a1 variable, a2 event (>0 that event, <0 the one before self, 0 the one after), a3 its variable, a4 variable holding the event", "Copies variable a3 of another event into variable a1 of self."},  // 7
    {"-", "Ends the run (in a subroutine, the subroutine)."},  // 8
    {"a1 event (0: self), a2 reset flag, a3 variable holding the event", "Erases the event (state 100), resetting it first when a2 is not 0."},  // 9
    {"as EraseEvent", "Stops the event (state 300)."},  // 10
    {"as EraseEvent", "Starts the event (state 400)."},  // 11
    {"-", "Fills the back buffer with pixel value 0."},  // 12
    {"id a1/variable a2; a3 loop flag", "Plays the scene's sound effect at the master volume, looping when a3 is not 0. An id outside the scene's sounds shows a message (once a scene; then on stderr)."},  // 13
    {"a1 variable, value a2/a3", "Adds the value to variable a1."},  // 14
    {"a1 variable, value a2/a3", "Multiplies variable a1 by the value."},  // 15
    {"a1 variable, a2 limit (whole number), a3 line, a4 other line (unless 0)", "While variable a1 (truncated) is below a2, adds 1 to it and jumps to a3; else jumps to a4."},  // 16
    {"-", "Puts self back to its initial values (position, animation, counters)."},  // 17
    {"a1 variable, a2 low, a3 high (hundredths)", "Sets variable a1 to a random value from low up to high."},  // 18
    {"events a1..a2, or variables a3..a4 holding them", "Box hit test of self against the active objects of the range, with the tolerance sHitCom: cRetVal := the partners hit, cHitEvt := the last; each partner gets cHitEvt := self and cHitDir := its side bits."},  // 19
    {"a1 event, a2 variable holding it", "Runs the lines of a script event as a subroutine of self."},  // 20
    {"speed value a1/a2", "Moves self 4-way by the virtual pad, the arrow keys or joystick 1."},  // 21
    {"a1 variable, a2 variable, a3 mask, a4 variable holding the mask", "Variable a1 := variable a2 AND the mask, as integers."},  // 22
    {"as AndVar", "Variable a1 := variable a2 XOR the mask."},  // 23
    {"events a1..a2", "cRetVal := the lowest erased object in the range, else 0."},  // 24
    {"events a1..a2", "cRetVal := the lowest stopped object in the range, else 0."},  // 25
    {"a1 variable, value a2/a3, a4 limit (hundredths)", "Adds the amount to variable a1 but not past the limit."},  // 26
    {"a1 variable, a2 x, a3 y, a4 present flag", "Prints the variable's value in the system font; a4 shows the frame at once."},  // 27
    {"-", "Adds the velocity (cXadd, cYadd, cZadd) to the next position."},  // 28
    {"-", "As ApplyVelocity, adding the parent's velocity too."},  // 29
    {"a1 tile-map event, a2 margin, a3 mode (0 none, 1 erase, 2 stop, 3 stop and reset), a4 side mask (0: all)", "Starts self while it is inside the map area (cRetVal 1); outside, an active self is erased, stopped or stopped and reset by the mode (cRetVal 0)."},  // 30
    {"a1 tile-map event, a2 reset flag, a3 margin, a4 side mask (0: all)", "Stops self when it is outside the map area on a side of the mask."},  // 31
    {"a1 variable, value a2/a3", "Subtracts the value from variable a1."},  // 32
    {"as AddVarLimited", "Subtracts the amount from variable a1 but not below the limit."},  // 33
    {"events a1..a2, a3 count limit (0: all), a4 placement mode 0-5", "Launches stopped objects of the range, lowest first, at self's position."},  // 34
    {"a1 area event (0: the view), a2 horizontal margin, a3 vertical margin", "Keeps self inside the area, stopping its velocity at an edge."},  // 35
    {"a1 scene, a2 variable holding it", "Changes to that scene at the end of the frame (numbers 0 or below are ignored)."},  // 36
    {"-", "Ends the game at the end of the frame."},  // 37
    {"a1 tile-map event, a2 margin, a3 side mask (0: all)", "Erases self when it is outside the map area."},  // 38
    {"a1 variable, value a2/a3, a4 line to jump to when false (0: report in cRetVal)", "Tests variable a1 = the value; true goes on, false jumps to a4 (or sets cRetVal to 1)."},  // 39
    {"as IfEqual", "Tests not equal."},  // 40
    {"as IfEqual", "Tests less or equal (as floats)."},  // 41
    {"as IfEqual", "Tests greater or equal (as floats)."},  // 42
    {"as IfEqual", "Tests less."},  // 43
    {"as IfEqual", "Tests greater."},  // 44
    {"as AddVarLimited", "Moves variable a1 towards the limit by the amount."},  // 45
    {"a1 event, a2 speed (hundredths), a3 variable holding the event, a4 speed variable", "Sets self's velocity towards the target's centre."},  // 46
    {"a1 variable, a2 low, a3 high (hundredths)", "Adds a random value from low up to high to variable a1."},  // 47
    {"a1 direction, a2 its variable, a3 speed (hundredths), a4 its variable", "Sets the velocity along a 256-step direction."},  // 48
    {"as SetVelocityDir256", "Adds to the velocity along a 256-step direction; updates cMAngle and cMSpeed."},  // 49
    {"events a1..a2, a3 variable holding an event to skip", "cRetVal := the nearest active object in the range, else 0."},  // 50
    {"speed value a1/a2", "Moves self 8-way by the virtual pad, the arrow keys or joystick 1."},  // 51
    {"a1 tile-map event, a2 variable holding the cell index, a3 value, a4 variable holding the value", "Sets one cell of the map."},  // 52
    {"events a1..a2, or variables a3..a4 holding them", "Circle hit test of self (cHitRan) against the range: cRetVal := the partners hit; each gets cHitDir := the direction from self."},  // 53
    {"a1 animation, a2 variable holding it", "Sets the animation and starts it at its first frame."},  // 54
    {"a1 event, a2 variable holding it, a3 variable to receive", "Variable a3 := the 256-step direction from self to the event."},  // 55
    {"as SetVelocityDir256", "Sets the velocity along a 128-step direction."},  // 56
    {"as SetVelocityDir256", "Adds to the velocity along a 128-step direction."},  // 57
    {"as GetDirToEvent256", "The direction to the event in 128 steps."},  // 58
    {"as SetVelocityDir256", "Sets the velocity along a 64-step direction."},  // 59
    {"as SetVelocityDir256", "Adds to the velocity along a 64-step direction."},  // 60
    {"as GetDirToEvent256", "The direction to the event in 64 steps."},  // 61
    {"as SetVelocityDir256", "Sets the velocity along a 32-step direction."},  // 62
    {"as SetVelocityDir256", "Adds to the velocity along a 32-step direction."},  // 63
    {"as GetDirToEvent256", "The direction to the event in 32 steps."},  // 64
    {"as SetVelocityDir256", "Sets the velocity along a 16-step direction."},  // 65
    {"as SetVelocityDir256", "Adds to the velocity along a 16-step direction."},  // 66
    {"as GetDirToEvent256", "The direction to the event in 16 steps."},  // 67
    {"a1 variable, a2 digit position (0 the ones), a3 variable to receive", "Variable a3 := one decimal digit of variable a1; cRetVal 0 past the number's digits, else 1."},  // 68
    {"a1 variable, a2 bit count, a3 variable to receive (0: a1)", "Shifts the integer right, keeping its sign."},  // 69
    {"as ShiftRightVar", "Shifts the integer left."},  // 70
    {"a1 variable to receive, a2 event, a3 variable holding the event", "Variable a1 := the distance between the centres of self and the event."},  // 71
    {"a1 line, a2 other line (unless 0), a3 event, a4 variable holding the event", "Jumps to a1 when the event is active, else to a2."},  // 72
    {"as AndVar", "Variable a1 := variable a2 OR the mask."},  // 73
    {"a1 variable, value a2/a3, a4 variable holding the event", "Sets variable a1 of that event to the value read from self."},  // 74
    {"events a1..a2, a3 speed factor (hundredths), a4 its variable", "Circle test; self is pushed out of the partner and bounces off with the factor."},  // 75
    {"a1 tile-map event, a2 variable to receive the sides, a3 lowest solid cell, a4 highest solid cell", "Pushes self's hit box out of solid cells and stops its velocity on those sides."},  // 76
    {"events a1..a2, a3 count limit, a4 first of two variables: x and y offset", "Starts stopped objects of the range at an offset from self."},  // 77
    {"a1 event (0: all others), a2 variable holding it", "Pauses events (their motion stops; emitters freeze)."},  // 78
    {"as PauseEvents", "Resumes paused events."},  // 79
    {"-", "Steps the animation forward, looping."},  // 80
    {"-", "Steps the animation forward, stopping at its last frame."},  // 81
    {"events a1..a2, a3 count limit (0: all), a4 reset flag", "Stops active objects of the range."},  // 82
    {"top speed a1/a2, a3 acceleration (hundredths), a4 variable holding the friction (0: half the acceleration)", "Horizontal movement with acceleration and friction by any input."},  // 83
    {"-", "Moves self's next position to the mouse."},  // 84
    {"-", "Sets the velocity from cMAngle and cMSpeed and moves by it."},  // 85
    {"speed value a1/a2", "As MoveByInput8B; cNowAnm gets the keypad code of the direction."},  // 86
    {"as LaunchEvents", "Launches stopped objects of the range, highest first."},  // 87
    {"as SpawnAtOffset", "Starts stopped objects at an offset, highest first."},  // 88
    {"events a1..a2, a3 variable to receive the count (0: none)", "cRetVal := the number of active objects in the range."},  // 89
    {"a1 direction, a2 its variable, a3 speed (hundredths), a4 its variable", "Moves the next position along a 256-step direction."},  // 90
    {"events a1..a2, a3 variable to receive the sides, a4 side mask", "Solid boxes: self is pushed out of its partners on the sides of the mask (0: none); cRetVal := the partners resolved."},  // 91
    {"a1 tile-map event, a2 tile value, a3 slope, a4 offset", "Lands self on a sloped floor tile under its centre."},  // 92
    {"as HitBoxList", "Solid boxes: the partners are pushed out of self."},  // 93
    {"id a1/variable a2", "Stops every buffer of the sound effect."},  // 94
    {"-", "Stops the MIDI music."},  // 95
    {"track a1/variable a2", "Plays one track of the audio CD, again and again. No drive is used here, so nothing plays."},  // 96
    {"-", "Stops the audio CD."},  // 97
    {"a1 variable, value a2/a3", "Divides variable a1 by the value (nothing when it is 0)."},  // 98
    {"-", "Records this frame's pad into the input record; cRetVal 0 when the record is full."},  // 99
    {"-", "Plays the input record back into the virtual pad; cRetVal 0 at its end."},  // 100
    {"file a1/variable a2", "Writes the seed and the input record to \"record<N>.dat\"; cRetVal 1 when written."},  // 101
    {"file a1/variable a2", "Reads \"record<N>.dat\" into the input record and seeds the random numbers with its seed; cRetVal 1 when read."},  // 102
    {"-", "Empties the input record."},  // 103
    {"a1 seed, a2 variable holding it (0 or below: from the clock)", "Sets the seed every scene load starts the random numbers from."},  // 104
    {"events a1..a2, a3 depth tolerance", "Box hit test within a window of depth (cZnpos)."},  // 105
    {"a1 angle variable, a2 angle-step variable, a3 radius (hundredths), a4 its variable", "Places the next event on a circle around self and steps the angle."},  // 106
    {"-", "cRetVal := 1 when the pad's directions or buttons changed since the last test."},  // 107
    {"-", "cRetVal := 1 when any pad direction or button is held."},  // 108
    {"a1 variable, value a2/a3", "Clamps variable a1 to within plus or minus the value."},  // 109
    {"a1 variable to receive", "Variable a1 := the 16-direction code of the velocity, cRetVal 1; when still or too fast, cRetVal 0 and the variable is left alone."},  // 110
    {"a1 direction, a2 its variable, a3 speed (hundredths), a4 its variable", "Adds a vector to cMAngle and cMSpeed only."},  // 111
    {"a1 percentage, a2 variable holding it", "Sets the drawn size to the cell size times the percentage."},  // 112
    {"a1 direction, a2 its variable, a3 acceleration (hundredths), a4 variable holding the factor of the old velocity", "Accelerates along a 256-step direction."},  // 113
    {"a1 variable, value a2/a3, a4 variable holding the factor", "Variable a1 := factor x variable a1 + the value."},  // 114
    {"a1 variable to receive", "The 32-direction code of the velocity."},  // 115
    {"events a1..a2, a3 layer, a4 variable holding it", "cRetVal := the nearest active object of that layer in the range."},  // 116
    {"events a1..a2, a3 speed factor (hundredths), a4 its variable", "Keeps self inside the partners' circles."},  // 117
    {"a1 emitter, a2 count, a3 variable holding x, a4 variable holding y", "Emits a burst of particles at a place; cRetVal the number emitted."},  // 118
    {"a1 emitter, a2 count, a3 first of two variables: x, y, a4 variable holding the direction", "Emits a burst at a place and direction."},  // 119
    {"a1 variable holding the x offset, a2 the y offset", "Places self at its parent's position plus its initial position and the offset."},  // 120
    {"a1 variable to receive x, a2 variable to receive y", "The parent's velocity."},  // 121
    {"as GetParentVelocity", "The parent's velocity plus self's."},  // 122
    {"events a1..a2, a3 first of four variables: count, direction, speed, direction step, a4 first of two: x and y offset", "Starts stopped objects as a fan of directions; a count of 0 still starts one."},  // 123
    {"number a1/variable a2, a3 loop flag", "Plays \"music<N>.mid\" of the game folder, looping when a3 is not 0 (a variable holding 2.9 means music2.mid)."},  // 124
    {"a1 direction step, a2 its variable, a3 speed step (hundredths), a4 its variable", "Adds to cMAngle and cMSpeed."},  // 125
    {"a1 variable, a2 low, a3 high (whole numbers), a4 line", "Jumps to a4 when low <= variable a1 < high."},  // 126
    {"a1 variable, a2 low, a3 high, a4 script event", "Runs the script as a subroutine when low <= variable a1 < high."},  // 127
    {"a1 variable to receive the cell index, a2 tile-map event, a3 variable holding x, a4 variable holding y", "Reads the cell at a pixel position; cRetVal gets its value."},  // 128
    {"a1 variable holding the value, a2 tile-map event, a3 variable holding x, a4 variable holding y", "Sets the cell at a pixel position."},  // 129
    {"a1 text, a2 variable holding it, a3 first variable of the text block", "Shows a message window, revealing the text a few bytes a call."},  // 130
    {"a1 first variable of the text block, a2 face, a3 size (0: 24), a4 bits: 1 bold, 2 italic, 4 underline", "Sets the text block's font."},  // 131
    {"a1 first variable of the text block, a2 red, a3 green, a4 blue", "Sets the text block's colour."},  // 132
    {"a1 first variable of the text block, a2..a4 its elements 14 to 16", "Sets three parameters of the text block."},  // 133
    {"a1 x variable, a2 y variable, a3 x, a4 y (hundredths, when the variable is 0)", "Sets self's next position."},  // 134
    {"as SetPosition", "Sets self's velocity."},  // 135
    {"a1 left, a2 top, a3 right, a4 bottom", "Sets self's hit box."},  // 136
    {"slot a1/variable a2", "Saves the game into the slot at the end of the frame."},  // 137
    {"slot a1/variable a2", "Loads the slot's scene, then the saved state into it; a slot whose scene is 0 or below does not load."},  // 138
    {"slot a1/variable a2, a3 variable to receive, a4 global g0-g99", "Reads one global from a save file; cRetVal the saved scene (0 when missing)."},  // 139
    {"as ShowMessage", "Shows a message window with a shadow."},  // 140
    {"a1 variable, a2 variable", "Variable a1 := the absolute value of variable a2."},  // 141
    {"-", "Shows the back buffer at once."},  // 142
    {"a1 variable to receive", "The 8-direction code of the velocity."},  // 143
    {"as LaunchEvents", "Launches stopped objects without a parent, in two dimensions."},  // 144
    {"a1 red, a2 green, a3 blue (0-255)", "Fills the screen with the colour (white when all are 0 or below)."},  // 145
    {"speed value a1/a2", "Moves self 4-way by the arrow keys."},  // 146
    {"speed value a1/a2", "Moves self 4-way by joystick 1."},  // 147
    {"speed value a1/a2", "Moves self 4-way by joystick 2."},  // 148
    {"speed value a1/a2", "Moves self 8-way by the arrow keys."},  // 149
    {"speed value a1/a2", "Moves self 8-way by joystick 1."},  // 150
    {"speed value a1/a2", "Moves self 8-way by joystick 2."},  // 151
    {"as MoveHorizAccel", "Horizontal acceleration by the arrow keys, clamped at the top speed."},  // 152
    {"as MoveHorizAccel", "Horizontal acceleration by joystick 1."},  // 153
    {"as MoveHorizAccel", "Horizontal acceleration by joystick 2."},  // 154
    {"id a1/variable a2, a3 level, a4 variable holding it", "Sets the volume of an audio entry."},  // 155
    {"id a1/variable a2, a3 level, a4 variable holding it", "Sets the pan of an audio entry."},  // 156
    {"id a1/variable a2", "Pauses an audio entry, or resumes it."},  // 157
    {"speed value a1/a2, a3 joystick", "Moves self 4-way by joystick n."},  // 158
    {"speed value a1/a2, a3 joystick", "Moves self 8-way by joystick n."},  // 159
    {"a1 joystick, a2 variable holding the top speed, a3 acceleration (hundredths), a4 friction variable", "Horizontal acceleration by joystick n."},  // 160
    {"a1 variable to receive, a2 joystick", "The joystick's directions as bits: 1 up, 2 right, 4 down, 8 left."},  // 161
    {"a1 joystick, a2 direction bit, a3 line, a4 other line", "Jumps to a3 when the joystick points that way, else to a4."},  // 162
    {"a1 joystick, a2 button 1-12, a3 line, a4 other line", "Jumps to a3 when the button is down, else to a4."},  // 163
    {"a1 variable to receive, a2 first key (1-165), a3 last key (0: 165), a4 variable remembering the key (0: none)", "Variable a1 := the highest virtual key held in the range, cRetVal the number held; with a4 a key counts only on the call it becomes the highest held."},  // 164
    {"a1 virtual key, a2 line, a3 other line", "Jumps to a2 when the key is down, else to a3."},  // 165
    {"a1 joystick, a2 physical button 1-12, a3 virtual button, a4 variable holding it", "Assigns a physical button to a virtual one."},  // 166
    {"a1 text, a2 variable holding it, a3 first variable of the text block, a4 choice navigation: 1 up and down, 2 left and right, 4 mouse", "Shows the rich text window with its codes and choices."},  // 167
    {"a1 first variable of the text block, a2 bytes a call, a3 line gap, a4 background", "Sets the text window's speed and layout."},  // 168
    {"a1 first variable of the text block, a2 large size, a3 small size, a4 style", "Sets the text window's sizes and style."},  // 169
    {"a1 first variable of the text block, a2 scroll step, a3 scroll mode, a4 delay", "Sets the text window's scrolling."},  // 170
    {"a1 first variable of the text block, a2 red, a3 green, a4 blue", "Sets the text window's shadow colour."},  // 171
    {"a1, a2 variables to receive, a3 event (below 1: self), a4 first variable number minus 20", "Copies two variables of another event."},  // 172
    {"a1 variable to receive, a2 event (below 1: self), a3 variable number minus 26", "Copies one variable of another event."},  // 173
    {"a1, a2 variables to receive, a3 event (below 1: self), a4 first variable number minus 27", "Copies two variables of another event."},  // 174
    {"a1 x1, a2 y1, a3 x2, a4 y2", "cRetVal := 1 when self's hit box meets the rectangle."},  // 175
    {"slot a1/variable a2, a3 global g0-g99, a4 variable whose value is stored", "Writes one global into a save file (a missing one is made, with scene -1, which does not load); cRetVal 1 when written."},  // 176
    {"a1 area event, a2 margin, a3 mode as ActivateInArea, a4 side mask", "As ActivateInArea, with the view area of event a1: its draw rectangle (or the view) moved by its position."},  // 177
    {"a1 area event, a2 reset flag, a3 margin, a4 side mask", "As StopOutsideArea, with the view area of event a1."},  // 178
    {"a1 variable to receive a code", "Clamps the frame into the animation and updates the cell rectangle; variable a1 := 1, 2 at the first frame, 3 at the last (0: nothing done)."},  // 179
    {"events a1..a2, a3 count limit", "Starts stopped objects as children of self."},  // 180
    {"as SpawnLinked", "Starts stopped objects as children, highest first."},  // 181
    {"slot a1/variable a2, a3 target event, a4 saved record", "Copies one event record out of a save file into the scene; cRetVal the saved scene when copied."},  // 182
    {"slot a1/variable a2, a3 saved record, a4 source event", "Copies one event record of the scene into a save file; cRetVal 1 when written."},  // 183
    {"a1 array event, a2 element, value a3/a4", "Sets one element of a float array; cRetVal 1 when it exists."},  // 184
    {"a1 array event, a2 variable holding the element, value a3/a4", "As SetArrayElement with the element from a variable."},  // 185
    {"a1 variable to receive, a2 array event, a3 variable holding the element, a4 element (when a3 is 0)", "Reads one element of a float array."},  // 186
    {"a1 first of eight variables", "The local time: year, month, day, hour, minute, second, millisecond, weekday."},  // 187
    {"a1 emitter, a2 particle half size (below 0: the template's box), a3 bounce factor (hundredths), a4 action 0-5", "Tests the emitter's particles against self's box."},  // 188
    {"a1 emitter, a2 variable holding the event (0: a3), a3 event", "Sets the emitter's homing target, the event motion types 7-10 steer at."},  // 189
    {"a1 emitter, a2 count (0: from the variables), a3 first of two variables: x, y, a4 first of seven variables", "Emits a burst with its launch values from variables."},  // 190
    {"a1 emitter, a2 particle radius (below 0: the template's cHitRan), a3 bounce factor, a4 action 0-5", "Tests the emitter's particles against self's circle."},  // 191
    {"a1 sound, a2 volume variable, a3 frequency variable, a4 pan variable", "Plays a sound effect with volume, frequency and pan."},  // 192
    {"a1 variable to receive, a2 variable, value a3/a4 divisor", "Variable a1 := the integer remainder (sign of the dividend)."},  // 193
    {"a1 variable to receive, a2 variable holding the angle (0: a3), a3 angle", "The sine of a 256-step angle."},  // 194
    {"as Sin256", "The cosine of a 256-step angle."},  // 195
    {"a1 tile-map event (0: self), a2 variable holding the old value, a3 variable holding the new value", "Replaces a tile everywhere in the map."},  // 196
    {"a1 target event (0: self), a2 first of two variables: x, y, a3 width variable, a4 height variable", "Sets the target's source (or clip) rectangle; variables of 0 keep the base rectangle's parts."},  // 197
    {"as DebugPrintVar", "Prints \"index)name=value\"."},  // 198
    {"id a1/variable a2, a3 position (hundredths of the length), a4 variable holding it", "Seeks an audio entry (or starts it at the position)."},  // 199
    {"id a1/variable a2, a3 rate (hundredths), a4 variable holding it", "Sets the playback rate of a media entry."},  // 200
    {"a1 focal length (hundredths, 0: 1000), a2 depth (hundredths, 0: 100)", "dZoom := -(focal length / (cZnpos - depth)); at that depth itself dZoom is left as it was."},  // 201
    {"a1 variable holding x offset, a2 y offset, a3 copy-angle flag, a4 exact flag", "Places self at its offset turned by the parent's dAngle."},  // 202
    {"a1 emitter, a2 particle half size, a3 variable: bounce factor and trail points, a4 action 0-4", "Tests particles and their trail points against self's box."},  // 203
    {"as Sin256", "The sine of a 4096-step angle."},  // 204
    {"as Sin256", "The cosine of a 4096-step angle."},  // 205
    {"a1 variable, a2 script event, a3 other script event", "Runs a2 as a subroutine when variable a1 is not 0, else a3."},  // 206
    {"as SetVelocityDir256", "Sets the velocity and polar velocity along a 4096-step direction."},  // 207
    {"as SetVelocityDir256", "Adds to the velocity along a 4096-step direction."},  // 208
    {"as GetDirToEvent256", "The direction to the event in 4096 steps."},  // 209
    {"events a1..a2", "Box hit test with both boxes zoomed by dZoom."},  // 210
    {"events a1..a2", "Circle hit test with both radii zoomed."},  // 211
    {"events a1..a2, a3 depth tolerance", "Zoomed box hit test within a window of depth."},  // 212
    {"a1 variable to receive, a2 low variable, a3 high variable", "A random value between two variables."},  // 213
    {"a1 mode (0 black, 1 each image's top-left pixel, 2 the colour), a2 red, a3 green, a4 blue", "Sets the transparent colour of every scene image."},  // 214
    {"a1 tile-map event, a2 tile value, a3 slope, a4 offset", "Stops self at a sloped ceiling tile above its centre."},  // 215
    {"a1 tile-map event, a2 width variable, a3 height variable, a4 tile-size variable", "The map's size in cells and its tile size."},  // 216
    {"a1 variable, a2 counter variable", "Steps the counter while variable a1 is not 0."},  // 217
    {"a1 red variable, a2 green variable, a3 blue variable", "Sets the colour of the drawing commands."},  // 218
    {"a1..a4 variables: x1, y1, x2, y2 relative to self", "Draws a line."},  // 219
    {"as DrawLine", "Draws a rectangle outline."},  // 220
    {"as DrawLine", "Draws a filled rectangle."},  // 221
    {"as DrawLine", "Draws an ellipse in the box."},  // 222
    {"a1 variable to receive, a2 x variable, a3 y variable, a4 first of four variables: the line's two points", "The signed distance of a point from a line."},  // 223
    {"as MoveDir256", "Moves the next position along a 4096-step direction."},  // 224
    {"-", "Steps the animation backward, looping."},  // 225
    {"-", "Steps the animation backward, stopping at its first frame."},  // 226
    {"as MapCollide", "As MapCollide, keeping the velocity."},  // 227
    {"as LandOnMap", "As LandOnMap, probing the uphill edge of the hit box."},  // 228
    {"as MapSlope", "As MapSlope, probing the lower edge of the ceiling."},  // 229
    {"a1 variable, a2 x, a3 y, a4 event (0: self)", "Prints another event's variable as \"index)name=value\"."},  // 230
    {"a1 variable holding x offset, a2 y offset", "Centres self on its parent's centre plus the offset."},  // 231
    {"-", "Takes the parent's state."},  // 232
    {"as BranchIfActive", "Jumps to a1 when the event is stopped, else to a2."},  // 233
    {"as BranchIfActive", "Jumps to a1 when the event is erased, else to a2."},  // 234
    {"a1 variable, a2 x, a3 y, a4 event", "Prints 24 bits of the variable's integer."},  // 235
    {"-", "Active while the parent is active and shows self's linked frame, else stopped; without a parent nothing changes."},  // 236
    {"a1 position 0-11, a2 variable holding the byte (0: a3), a3 byte, a4 event (0: self)", "Sets one byte of the label the font-text types print."},  // 237
    {"a1 animation, a2 variable holding it", "Changes the animation, keeping the position within it."},  // 238
    {"a1 joystick, a2 virtual button, a3 variable holding it, a4 add flag", "Binds the physical button being pressed to the virtual button."},  // 239
    {"a1 emitter, a2 variable holding the event (0: a3), a3 event", "Sets the event the emitter aims every burst at."},  // 240
    {"as DrawLine", "Draws a line of additive pixels."},  // 241
    {"a1 joystick, a2 virtual button 0-12, a3 physical button, a4 variable holding it", "Assigns a physical button to a virtual one."},  // 242
    {"emitters a1..a2, a3 particle half size, a4 action", "Tests self's box against the particles of the emitters."},  // 243
    {"emitters a1..a2, a3 particle radius, a4 action", "Tests self's circle against the particles."},  // 244
    {"a1 red, a2 green, a3 blue (ten-thousandths), a4 variable holding the event (0: self)", "Colours every corner of the event's 3D quad; an event without one (or no 3D layer) is left alone."},  // 245
    {"a1 red, a2 green, a3 blue variables (hundredths), a4 variable holding the event (0: self)", "Colours every corner of the event's 3D quad; an event without one (or no 3D layer) is left alone."},  // 246
    {"as SetFlatColorVar", "Colours the top-left corner."},  // 247
    {"as SetFlatColorVar", "Colours the top-right corner."},  // 248
    {"as SetFlatColorVar", "Colours the bottom-left corner."},  // 249
    {"as SetFlatColorVar", "Colours the bottom-right corner."},  // 250
    {"events a1..a2, or variables a3..a4 holding them", "Box test of self and its children against the range."},  // 251
    {"as GroupHitBox", "Circle test of self and its children against the range."},  // 252
    {"emitters a1..a2, a3 particle half size, a4 action", "Tests the boxes of self and its children against particles."},  // 253
    {"emitters a1..a2, a3 particle radius, a4 action", "Tests the circles of self and its children against particles."},  // 254
    {"emitters a1..a2, a3 particle half size, a4 action", "Tests self's zoomed box against particles."},  // 255
    {"emitters a1..a2, a3 particle radius, a4 action", "Tests self's zoomed circle against particles."},  // 256
    {"-", "One step along self's route."},  // 257
    {"a1 event, a2 variable holding it, a3 axis mode (0 both, 1 x, 2 y, else none)", "Adds the event's last movement to self's position."},  // 258
};
// clang-format on
static_assert(std::size(kCommandHelp) == runtime::COMMAND_COUNT, "one text per command slot");

}  // namespace

// Looks up the help of a command by its slot number, which is simply the row's position in
// kCommandHelp. The numbers behind the rows are only comments, and the static_assert compares only
// the number of rows, so two swapped rows still compile and would describe the wrong commands.
// Insert or move a row only together with its slot in the runtime's command table. The result
// refers to constant data that lasts for the whole program, so a caller may keep it without
// copying and never frees it.
const CommandHelp& CommandHelpOf(int32_t command) {
    // Static because the function returns a reference to it; an ordinary local would be gone by
    // the time the caller read it. Its operands are "-", the mark the table also uses for commands
    // without operands, so only the empty text tells a slot outside the table from a real command
    // that takes none, such as slot 0 with "Does nothing."
    static constexpr CommandHelp kNone{"-", ""};
    // The number is signed, so both ends need a test: a negative one would otherwise index before
    // the array. COMMAND_COUNT itself is already outside, since slots count from 0. With the last
    // row at 258, 258 is still looked up, while 259 and -1 both give the empty entry.
    if (command < 0 || command >= runtime::COMMAND_COUNT) return kNone;
    // The bound tested above is the runtime's count, not the array's own size; the static_assert
    // on the table makes the two equal, so each number that gets here has a row. The row is
    // returned as written, with its cross-references unresolved: slot 40 gives the operands "as
    // IfEqual", and the reader has to look up that command's entry for their meaning. Renaming a
    // command in the runtime's table therefore leaves such references pointing at the old name
    // until they are edited here.
    return kCommandHelp[command];
}

}  // namespace gamedata
