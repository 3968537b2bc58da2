// A settings dialog's values as one typed record per dialog family.
//
// The dialog fills the record's named fields after OK; the command's method
// and the dialog's preview read the same record, so a default, a scaling or
// the choice of method by mode is written once, in the record's header. The
// record travels through the runner in DialogValues::values as ints, in the
// order of the record's field list (Record::kFields), which is the only
// place that order stands. A value the dialog hands back no int for keeps
// the record's default: the position the dialog opens with.
#pragma once

#include "EffectRunner.h"

#include <vector>

// start: the record the dialog opens with, where that depends on the picture.
template <class Record>
Record readRecord(const DialogValues& values, Record start = Record())
{
    Record record = start;
    std::size_t i = 0;
    for (int Record::*field : Record::kFields) {
        if (i < values.values.size())
            record.*field = values.values[i];
        ++i;
    }
    return record;
}

template <class Record>
std::vector<int> recordValues(const Record& record)
{
    std::vector<int> values;
    for (int Record::*field : Record::kFields)
        values.push_back(record.*field);
    return values;
}

template <class Record>
void writeRecord(const Record& record, DialogValues& values)
{
    values.values = recordValues(record);
}
