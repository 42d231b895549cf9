#pragma once

#include <QString>

#include "model/NumberReader.h"

// What an editor's form shows of a stored definition: the opposite way of
// FormReader. A value a control cannot show leaves the control as it was.
namespace corvel {

// A scroll bar or list shows the value only when it lies within its range.
inline void ShowIfFits(int& control, long value, long lo, long hi) {
    if (value >= lo && value <= hi) control = static_cast<int>(value);
}

// A number as its box shows it.
inline QString BoxNumber(long value) {
    return QString::fromStdString(DisplayNumberText(value));
}

} // namespace corvel
