#pragma once

#include <cstdint>

#include "model/Records.h"

namespace corvel::server {

struct Vitals {
    std::int32_t hp, mp, sp;
};

// Maximum vitals grow with the level from the class's starting values; a
// character of no known class (`cls` null) starts from 10 of each.
Vitals MaxVitals(const ClassRecord* cls, int level);

} // namespace corvel::server
