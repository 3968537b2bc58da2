// The process's peak resident memory so far, for checks that an operation
// stays cheap: compare the figure before and after it.
#pragma once

#include <sys/resource.h>

namespace testing_support {

inline long peakRssKb()
{
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace testing_support
