// The framework's colour dialog over COLORREF values (see ColorRef.h).
#pragma once

#include <functional>

// Opens the colour dialog on the COLORREF initial; the COLORREF the user
// takes, or -1 when the dialog is cancelled. A stand-in, when one is set
// (tests), answers in the dialog's place.
long chooseColorRef(long initial, const std::function<long(long)>& standIn = {});
