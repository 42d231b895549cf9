#pragma once

// Table sizes and ranges shared with the server. Tables whose lower bound is 1
// are addressed with the server's numbers; 0 means "none".
namespace corvel {

inline constexpr int LIMIT_PLAYERS = 70;
inline constexpr int LIMIT_ITEMS = 255;
inline constexpr int LIMIT_NPCS = 255;
inline constexpr int LIMIT_SHOPS = 255;
inline constexpr int LIMIT_SPELLS = 255;
inline constexpr int LIMIT_MAPS = 1000;
inline constexpr int LIMIT_INVENTORY = 50;
inline constexpr int LIMIT_PLAYER_SPELLS = 20;
inline constexpr int LIMIT_MAP_ITEMS = 20;
inline constexpr int LIMIT_MAP_NPCS = 5;
inline constexpr int LIMIT_TRADES = 8;
inline constexpr int LIMIT_CHARACTERS = 3;
inline constexpr int LIMIT_CLASS_INDEX = 255;
inline constexpr int WORN_SLOTS = 4;
inline constexpr int MAP_COLUMNS = 16;
inline constexpr int MAP_ROWS = 12;
inline constexpr int TILE_SIZE = 32;
inline constexpr int NAME_LENGTH = 20;
inline constexpr int SAY_LENGTH = 100;

// Longest chat line a player can type: well below the longest message the
// wire carries, and the longest chat text the reference server relays.
inline constexpr int TYPED_LINE_LENGTH = 200;

inline constexpr int MAP_VIEW_WIDTH = MAP_COLUMNS * TILE_SIZE; // 512
inline constexpr int MAP_VIEW_HEIGHT = MAP_ROWS * TILE_SIZE;   // 384
inline constexpr int MAP_TILE_COUNT = MAP_COLUMNS * MAP_ROWS;  // 192

// Connection constants.
inline constexpr char FIELD_SEPARATOR = '\0';
inline constexpr char MESSAGE_TERMINATOR = '\xED';
inline constexpr int SERVER_PORT = 7000;
inline constexpr int CONNECT_TIMEOUT_MS = 3000;
// Longest inbound message before its terminator.
inline constexpr int MAX_MESSAGE_LENGTH = 32766;

// Version sent with every login.
inline constexpr int CLIENT_VERSION_MAJOR = 1;
inline constexpr int CLIENT_VERSION_MINOR = 0;
inline constexpr int CLIENT_VERSION_REVISION = 0;

} // namespace corvel
