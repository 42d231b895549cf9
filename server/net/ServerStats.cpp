/*
 * Gives each refusal reason the text label its metrics carry.
 */
#include "server/net/ServerStats.h"

namespace corvel::server {

std::string_view RefusalName(Refusal r) {
    switch (r) {
    case Refusal::ServerFull:
        return "server_full";
    case Refusal::AddressFull:
        return "address_full";
    case Refusal::TooLong:
        return "too_long";
    case Refusal::TooFast:
        return "too_fast";
    case Refusal::UnknownRequest:
        return "unknown_request";
    case Refusal::NotNow:
        return "not_now";
    // Count only sizes the counters, so it and any value outside the enum are labelled "other".
    case Refusal::Count:
        break;
    }
    return "other";
}

} // namespace corvel::server
