// Wires that pass over a mechanism part drawn from an off-screen buffer.
#pragma once

#include "model/components/component.h"
#include "model/components/wire.h"

#include <vector>

// A part that copies its picture in from a buffer over its rectangle
// covers whatever lay over it: a shaft or a wire passing across it, joined
// to it or not, which the full repaint draws on top (the wires come after
// the parts).  The design's wires that cross the rectangle, but for those
// already drawn, go back, clipped to it so nothing else is touched.
void RedrawCrossingWires(const CComponent& part, const CRect& area, const std::vector<CWire*>& drawn, DWORD flags);
