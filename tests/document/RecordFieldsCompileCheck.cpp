// Compiled, never run, by the ctest cases dialog_record_lists_every_field and
// dialog_record_field_left_out_fails_to_compile: a record whose kFields
// leaves out a field must not compile, or the command would read that
// field's default whatever the dialog handed back.
#include "DialogRecord.h"

#include <array>
#include <vector>

struct TwoSliderValues {
    int first = 1;
    int second = 2;

#ifdef GYO_LEAVE_OUT_FIELD
    static constexpr std::array kFields{&TwoSliderValues::first};
#else
    static constexpr std::array kFields{&TwoSliderValues::first, &TwoSliderValues::second};
#endif
};

std::vector<int> roundTrip(const DialogValues& values)
{
    return recordValues(readRecord<TwoSliderValues>(values));
}
