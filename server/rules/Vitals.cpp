#include "server/rules/Vitals.h"

#include <algorithm>

namespace corvel::server {

Vitals MaxVitals(const ClassRecord* cls, int level) {
    Vitals v{10, 10, 10};
    if (cls) v = {cls->HP, cls->MP, cls->SP};
    const std::int32_t extra = std::max(0, level - 1);
    return {v.hp + extra * 10, v.mp + extra * 5, v.sp + extra * 5};
}

} // namespace corvel::server
