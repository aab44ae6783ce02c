// The display types: the DisplayTypeTable filled with the routines of the back buffer's colour
// depth. The start-up calls one of the two once, after the Direct3D probe has settled g_use3D.
#pragma once

namespace display {

// Every slot from NoOp, then the 2D routines with the 16-bit (32-bit) software blits.
void DisplayTypeTableInit16();
void DisplayTypeTableInit32();

}  // namespace display
