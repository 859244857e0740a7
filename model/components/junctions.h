// Junction dots are not stored with the wires (their record has no room
// for them): a loaded design marks them again where three or more wire or
// terminal ends meet, and a design marks them the same way after every
// edit (its reset), so that what is drawn is what its file will show.
#pragma once

class CCircuit;

// Marks the junction dots from the drawing alone: every point where three
// or more ends meet gets a dot carried by one plain wire ending there (each
// wire carries at most one), and no wire keeps a dot anywhere else.
void MarkJunctionDots(CCircuit& design);
