// Junction dots are not stored with the wires (their record has no room
// for them): a loaded design marks them again where three or more wire or
// terminal ends meet, and a design marks them the same way after every
// edit (its reset), so that what is drawn is what its file will show.
#pragma once

class CCircuit;

// Gives one wire at every point where three or more ends meet its junction
// dot; points that already carry a dot keep it, and a plain wire's dot
// where fewer ends meet now is taken away.
void MarkJunctionDots(CCircuit& design);
