// A program-wide count of the edits that a design's kept pass plan rests
// on: a part made or destroyed, a child linked into or out of a part's
// list, a net or internal node number that changes, a label's number that
// is set.  The design keeps its stamp plan from pass to pass while the
// count (with its own marks: its parts, broken marks, node count and run
// resets) stands, and plans anew after any such edit, in this design or
// another.  None of these happen in a settled pass.
#pragma once

#include <cstdint>

struct CEditGeneration {
    static inline uint64_t count = 0;
    static void Note() { ++count; }
};
