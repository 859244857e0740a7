// The shared picture sets of the element classes: one per class, built on
// first use from the table in flow_visuals.cpp, all with three frames
// (0 idle, 1 running, 2 error).
#pragma once

class CVisual;

// The picture set of an element class by name; null for a class without one.
// The two-exit elements' sets allow the four quarter turns (codes 0-3), the
// others code 0 only.
CVisual* FlowVisual(const char* className);

// The upright "Yes" (true) or "No" label that a two-exit element shows
// beside the exit a result leaves by, in every orientation.
CVisual* FlowExitLabel(bool yes);
