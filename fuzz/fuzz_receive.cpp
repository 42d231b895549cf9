// Feeds arbitrary bytes, cut at arbitrary points, through the receive path:
// the buffer, the splitter and the dispatcher with handlers that read fields
// past the end, parse numbers at every width and re-enter the pipe.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/ClientState.h"
#include "model/MapFile.h"
#include "net/wire/Dispatcher.h"
#include "net/wire/MessageBuilder.h"

using namespace corvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Dispatcher dispatcher;
    MessagePipe pipe(dispatcher);
    ClientState state;
    int nested = 0;

    dispatcher.on("playerdata", [&](const MessageFields& f) {
        PlayerRecord* p = state.Players.find(f.number(1));
        if (!p) return;
        p->Name.set(f[2]);
        if (auto v = f.numberAs<std::int16_t>(3)) p->Sprite = *v;
        if (auto v = f.numberAs<std::uint8_t>(5)) p->X = *v;
    });
    dispatcher.on("mapdata", [&](const MessageFields& f) {
        MapRecord m;
        m.Name.set(f[2]);
        for (int i = 0; i < MAP_TILE_COUNT; ++i)
            if (auto v = f.numberAs<std::int16_t>(static_cast<std::size_t>(15 + i)))
                m.Tile.byIndex(i).Ground = *v;
        MapRecord back;
        DecodeMap(EncodeMap(m), back);
    });
    dispatcher.on("nest", [&](const MessageFields& f) {
        // A handler that yields: more bytes arrive and are dispatched inside it.
        if (nested++ < 3) pipe.ReceiveData(f[1]);
        (void)MessageBuilder("echo").text(f[1]).ok();
    });
    dispatcher.setEcho([](std::string_view name) { (void)name.size(); });

    // The first byte chooses the read size, as the socket would cut the stream.
    const std::size_t chunk = size > 0 ? 1 + data[0] % 64 : 1;
    for (std::size_t at = 1; at < size; at += chunk)
        pipe.ReceiveData(reinterpret_cast<const char*>(data + at), std::min(chunk, size - at));
    if (pipe.buffer().pending() > static_cast<std::size_t>(MAX_MESSAGE_LENGTH) + 64) __builtin_trap();
    return 0;
}
