// Junction dots are not stored with the wires (their record has no room
// for them): a loaded design marks them again where three or more wire or
// terminal ends meet.
#pragma once

class CCircuit;

// Gives one wire at every point where three or more ends meet its junction
// dot; points that already carry a dot keep it.
void MarkJunctionDots(CCircuit& design);
