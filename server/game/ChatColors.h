#pragma once

#include "model/Codes.h"

// The colours the server gives each kind of chat line.
namespace corvel::server {

inline constexpr int kSayColor = static_cast<int>(ColorCode::White);
inline constexpr int kBroadcastColor = static_cast<int>(ColorCode::LightMagenta);
inline constexpr int kEmoteColor = static_cast<int>(ColorCode::LightCyan);
inline constexpr int kPrivateColor = static_cast<int>(ColorCode::LightGreen);
inline constexpr int kInfoColor = static_cast<int>(ColorCode::Yellow);
inline constexpr int kRefusalColor = static_cast<int>(ColorCode::LightRed);
inline constexpr int kNoticeColor = static_cast<int>(ColorCode::LightGrey);
// Staff: messages to everyone, and among the staff.
inline constexpr int kGlobalColor = static_cast<int>(ColorCode::Yellow);
inline constexpr int kStaffColor = static_cast<int>(ColorCode::LightCyan);
inline constexpr int kLevelColor = static_cast<int>(ColorCode::LightGreen);
inline constexpr int kBlowColor = static_cast<int>(ColorCode::White);    // blows the player deals
inline constexpr int kHurtColor = static_cast<int>(ColorCode::LightRed); // blows and deaths it suffers

} // namespace corvel::server
