// A settings dialog's values as one typed record per dialog family.
//
// The dialog fills the record's named fields after OK (designated
// initialisers in its values(), never by position); the command's method
// and the dialog's preview read the same record, so a default, a scaling or
// the choice of method by mode is written once, in the record's header. The
// record travels through the runner in DialogValues::values as ints, in the
// order of the record's field list (Record::kFields), which is the only
// place that order stands. A value the dialog hands back no int for keeps
// the record's default: the position the dialog opens with.
//
// A record is an aggregate whose fields are ints or arrays of ints (an array
// travels as its elements, first to last), and kFields (a std::array of
// member pointers, or a std::tuple where the fields' types differ) lists
// each of them exactly once: a field left out of kFields would never
// travel, and the command would silently read its default. readRecord and
// recordValues do not compile for such a record.
#pragma once

#include "EffectRunner.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

namespace dialog_record {

template <class T>
struct IntArray : std::false_type {};
template <std::size_t N>
struct IntArray<std::array<int, N>> : std::true_type {};

// The ints a field carries; 0 for a field of another type.
template <class Record, class Field>
constexpr std::size_t intsIn(Field Record::*)
{
    if constexpr (std::is_same_v<Field, int>)
        return 1;
    else if constexpr (IntArray<Field>::value)
        return std::tuple_size_v<Field>;
    else
        return 0;
}

template <class A, class B>
constexpr bool sameField(A a, B b)
{
    if constexpr (std::is_same_v<A, B>)
        return a == b;
    else
        return false;
}

template <class Record, class Field>
constexpr std::size_t timesListed(Field field)
{
    return std::apply([field](auto... listed) { return (std::size_t{0} + ... + (sameField(field, listed) ? 1 : 0)); },
                      Record::kFields);
}

template <class Record>
constexpr bool fieldsCarryInts()
{
    return std::apply([](auto... field) { return ((intsIn(field) > 0) && ...); }, Record::kFields);
}

template <class Record>
constexpr bool fieldsDistinct()
{
    return std::apply([](auto... field) { return ((timesListed<Record>(field) == 1) && ...); }, Record::kFields);
}

// Distinct fields whose ints fill the record's whole size leave room for no
// other member, so no field can be missing from kFields.
template <class Record>
constexpr bool listsEveryField()
{
    const std::size_t ints = std::apply([](auto... field) { return (std::size_t{0} + ... + intsIn(field)); },
                                        Record::kFields);
    return sizeof(Record) == ints * sizeof(int);
}

template <class Field, class Visit>
void visitInts(Field& field, Visit& visit)
{
    if constexpr (std::is_same_v<std::remove_const_t<Field>, int>)
        visit(field);
    else
        for (auto& element : field)
            visit(element);
}

// visit(int&) or visit(const int&) on every int of the record, in the order
// kFields gives them.
template <class Record, class Visit>
void forEachInt(Record& record, Visit visit)
{
    std::apply([&](auto... field) { (visitInts(record.*field, visit), ...); }, std::remove_const_t<Record>::kFields);
}

} // namespace dialog_record

template <class Record>
consteval bool checkRecordFields()
{
    static_assert(std::is_aggregate_v<Record>,
                  "a dialog record is a plain aggregate, filled by designated initialisers");
    static_assert(dialog_record::fieldsCarryInts<Record>(),
                  "a dialog record's kFields lists fields that are ints or arrays of ints");
    static_assert(dialog_record::fieldsDistinct<Record>(), "a dialog record's kFields names a field twice");
    static_assert(dialog_record::listsEveryField<Record>(),
                  "a dialog record's kFields must list every field of the record, and its fields be ints");
    return true;
}

// start: the record the dialog opens with, where that depends on the picture.
template <class Record>
Record readRecord(const DialogValues& values, Record start = Record())
{
    static_assert(checkRecordFields<Record>());
    Record record = start;
    std::size_t i = 0;
    dialog_record::forEachInt(record, [&](int& field) {
        if (i < values.values.size())
            field = values.values[i];
        ++i;
    });
    return record;
}

template <class Record>
std::vector<int> recordValues(const Record& record)
{
    static_assert(checkRecordFields<Record>());
    std::vector<int> values;
    dialog_record::forEachInt(record, [&](const int& field) { values.push_back(field); });
    return values;
}

template <class Record>
void writeRecord(const Record& record, DialogValues& values)
{
    values.values = recordValues(record);
}
