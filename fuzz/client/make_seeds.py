#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_client into fuzz/corpus/fuzz_client/.

An input is a list of operations (see fuzz/fuzz_client.cpp). The seeds send
whole server messages as raw bytes, so they stay valid when handlers are added
(a message op picks its name by index, a raw op spells it)."""
import os

SEP, END = b"\x00", b"\xed"


def msg(name, *fields):
    return name.encode() + b"".join(SEP + str(f).encode("latin-1") for f in fields) + SEP + END


def raw(data):
    """The bytes arrive in one piece (a length of two bytes, little endian)."""
    out = b""
    while data:
        part, data = data[:65535], data[65535:]
        out += bytes([31 << 3, len(part) & 0xFF, len(part) >> 8]) + part
    return out


def pieces(data, size):
    """The bytes arrive cut into pieces of a fixed size (a length from the op's table)."""
    lengths = [1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128, 160, 192,
               256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096]
    pick = lengths.index(size)
    out = b""
    for at in range(0, len(data), size):
        out += bytes([pick << 3]) + data[at:at + size].ljust(size, END)
    return out


def passes(n=1, step=0):
    """n game-loop passes, each after {50, 0, 17, 250, 1000}[step] ms."""
    code = [0, 11, 12, 14, 15][step]
    out = b""
    while n > 0:
        out += bytes([4 | (min(n, 2) - 1) << 3 | code << 4])
        n -= 2
    return out


def key(index, release=False, shift=False, control=False):
    return bytes([5 | shift << 3 | control << 4, index | release << 6])


def typed(text):
    return b"".join(bytes([6, ord(c)]) for c in text)


UP, DOWN, LEFT, RIGHT, SHIFT, CONTROL, RETURN = 0, 1, 2, 3, 4, 5, 7
EVENTS, RESIZE, MINIMISE, ANSWER_YES, CLOCK, DEACTIVATE, CLOSE, CLICK = (7 | k << 3 for k in range(8))


def map_data(number, name="Second", revision=3, music=0):
    fields = [number, name, revision, 1, 0, 0, 1, 0, music, 1, 7, 5, 0]
    for y in range(12):
        for x in range(16):
            blocked = 1 if x in (0, 15) else 0
            fields += [(x * y) % 60, 0, 0, 0, blocked, 0, 0, 0]
    fields += [3, 0, 0, 1, 0]
    return msg("mapdata", *fields)


def map_items():
    fields = []
    for slot in range(1, 21):
        fields += [slot % 9, slot * 10, 0, slot % 16, slot % 12]
    return msg("mapitemdata", *fields)


def map_npcs():
    fields = []
    for slot in range(1, 6):
        fields += [slot, 2 * slot, slot, slot % 4]
    return msg("mapnpcdata", *fields)


CHAT = b"".join(msg(kind, "Hello <b>there</b> & welcome", colour)
                for colour, kind in enumerate(["saymsg", "broadcastmsg", "globalmsg", "playermsg", "mapmsg",
                                               "adminmsg"]))

SEEDS = {
    "walk_and_chat": raw(msg("playermove", 2, 4, 4, 3, 1) + msg("playerdir", 2, 0)) + passes(4)
    + raw(msg("playermove", 2, 4, 3, 0, 2) + CHAT + msg("attack", 2)) + passes(8)
    + raw(msg("npcmove", 1, 11, 6, 0, 1) + msg("npcdir", 2, 2) + msg("npcattack", 1)) + passes(8, 4),
    "new_map": raw(msg("checkformap", 2, 3) + map_data(2) + map_items() + map_npcs() + msg("mapdone")
                   + msg("playerdata", 1, "Fuzzer", 1, 2, 7, 5, 1, 0, 0)) + passes(2)
    + raw(msg("checkformap", 2, 3) + msg("mapdone")) + passes(1),
    "vitals_and_inventory": raw(msg("playerhp", 200, 150) + msg("playermp", 0, 0) + msg("playersp", 10, 99)
                                + msg("playerinvupdate", 4, 7, 1, 5) + msg("playerworneq", 4, 0, 3, 0)
                                + msg("playerstats", 255, 0, 1, 2) + msg("playerxy", 15, 11)
                                + msg("playerinv", *([1, 5, 2] * 50))) + passes(1) + bytes([EVENTS]),
    "front_end": raw(msg("allchars", "Ann", "Warrior", 3, "", "", 0, "Bob", "Mage", 12)
                     + msg("newcharclasses", 0, "Warrior", 20, 5, 15, 8, 6, 4, 2)
                     + msg("classesdata", 2, "A", 1, 1, 1, 1, 1, 1, 1, "B", 2, 2, 2, 2, 2, 2, 2,
                           "C", 3, 3, 3, 3, 3, 3, 3)
                     + msg("loginok", 3) + msg("ingame") + msg("alertmsg", "You have been kicked.")) + passes(1),
    "spawns_and_doors": raw(msg("spawnitem", 5, 3, 1, 0, 6, 6) + msg("spawnnpc", 3, 4, 9, 9, 2)
                            + msg("npcdead", 1) + msg("mapkey", 8, 2, 1) + msg("weather", 2) + msg("time", 1))
    + passes(2) + raw(msg("mapkey", 8, 2, 0)) + passes(1),
    "definitions": raw(msg("updateitem", 1, "Sword", 2, 1) + msg("updateitem", 255, "Gold", 7, 12)
                       + msg("updatenpc", 1, "Rat", 3) + msg("updatenpc", 2, "Guard", 1)
                       + msg("updateshop", 1, "Smithy") + msg("updatespell", 1, "Heal")) + passes(1),
    "spells_and_trade": raw(msg("spells", *([1, 2, 0, 255] + [0] * 16))) + passes(1)
    + raw(msg("trade", 1, 1, *([1, 2, 3, 4] * 3 + [0, 0, 0, 0] * 5))) + passes(1)
    + raw(msg("trade", 2, 0, *([5, 1, 255, 9] * 8))) + bytes([EVENTS]),
    "editors": raw(msg("editmap")) + bytes([CLICK, 40, 40, CLICK, 100, 60, EVENTS]) + passes(2)
    + raw(msg("itemeditor") + msg("npceditor") + msg("edititem", 3, "Sword", 4, 1, 20, 5, 0)
          + msg("editnpc", 2, "Slime", "Blub!", 5, 30, 0, 4, 10, 3, 1, 7, 2, 1, 0)
          + msg("shopeditor") + msg("editshop", 1, "Smithy", "Welcome", "Bye", 1, *([1, 2, 3, 4] * 8))
          + msg("spelleditor") + msg("editspell", 1, "Heal", 0, 1, 0, 25, 0, 0)) + passes(1)
    + raw(msg("edititem", 0, "Bad") + msg("editspell", 256, "Far", 0, 1, 0, 1, 0, 0)) + passes(1)
    + raw(map_data(2)) + bytes([EVENTS]),
    "keys": key(UP) + passes(3) + key(UP, release=True) + key(SHIFT) + key(RIGHT) + passes(4)
    + key(RIGHT, release=True) + key(SHIFT, release=True) + key(CONTROL) + passes(2)
    + key(CONTROL, release=True) + key(RETURN) + typed("hello there") + key(RETURN) + passes(1)
    + key(RETURN) + typed("/help") + key(RETURN) + typed("'whisper") + key(RETURN) + passes(1),
    "cut_stream": pieces(msg("playerdata", 3, "Cutter", 2, 1, 5, 5, 2, 1, 1) + CHAT + msg("playerhp", 50, 25), 1)
    + passes(1) + pieces(msg("playermove", 3, 5, 6, 1, 1) + msg("mapkey", 8, 2, 1), 7) + passes(2),
    "windows": bytes([RESIZE, 40, 30, MINIMISE, DEACTIVATE, ANSWER_YES, CLOCK, 5]) + passes(1)
    + bytes([CLICK, 100, 90, EVENTS]) + raw(CHAT * 4) + bytes([EVENTS, CLOSE]),
}


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "corpus", "fuzz_client")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
