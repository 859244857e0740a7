// A view that is never busy, for tests whose design needs a host but not
// its input: the step timer starts for any period the view's timer takes
// (it refuses only a period of no time), no tick is queued and no input
// waits.  Tests derive from it for the calls they watch.
#pragma once

#include "model/circuit/simhost.h"

class CQuietHost : public CSimulationHost {
public:
    bool SetStepTimer(int ms) override
    {
        if (ms <= 0) return false;
        timerMs = ms;
        return true;
    }
    void KillStepTimer() override { timerMs = 0; }
    bool TakePendingTick() override { return false; }
    Input PeekInput() override { return Input::kNone; }
    void DiscardMouseMove() override {}

    // The period of the running step timer (0: none).
    int timerMs = 0;
};
