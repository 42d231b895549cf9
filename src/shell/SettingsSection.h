#pragma once

// The settings file keeps every key of the client in this one section.
namespace corvel {

inline constexpr const char* SETTINGS_SECTION = "Settings";

} // namespace corvel
