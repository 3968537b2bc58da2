// The row step of effects that work in bands of rows or columns: once per band,
// with the progress advanced by the band's own amount instead of 1.
#pragma once

#include "RowHost.h"

namespace effects {

class BandStep {
public:
    BandStep(platform::RowHost& host, int advance) : host_(host)
    {
        host_.setProgressPos(host_.progressPos() + advance);
        host_.pump();
        host_.enableFrame(false);
        host_.beginWaitCursor();
        if (!host_.progressVisible())
            host_.beginProgress();
    }
    ~BandStep() { host_.endWaitCursor(); }
    BandStep(const BandStep&) = delete;
    BandStep& operator=(const BandStep&) = delete;

private:
    platform::RowHost& host_;
};

} // namespace effects
