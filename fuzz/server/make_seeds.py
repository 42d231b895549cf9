#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_server into fuzz/corpus/fuzz_server/.

An input is a set-up byte, then chunks of a control byte and a payload of a
fixed size (see fuzz/fuzz_server.cpp). Short payloads are padded with message
terminators, which the server skips as empty messages."""
import os

SEP, END = b"\x00", b"\xed"
PAYLOAD = {0: 1, 1: 8, 2: 64, 3: 4096}


def msg(name, *fields):
    return name.encode() + b"".join(SEP + str(f).encode("latin-1") for f in fields) + SEP + END


def seed(setup, chunks):
    size = PAYLOAD[setup >> 6]
    out = bytearray([setup])
    for control, payload in chunks:
        if len(payload) > size:
            raise ValueError("payload too long")
        out.append(control)
        out += payload + END * (size - len(payload))
    return bytes(out)


SETTLE, STEP = 4, 8 * 10  # control bits: finish password jobs; advance the clock 500 ms
A, B, C = 0, 1, 2
LOGIN = ("Fuzzone", "secret1", 1, 0, 0)
SEEDS = {
    # A fresh connection's way in: account, login, character, game, and back out.
    "front_end": seed(0x80, [
        (A, msg("getclasses")),
        (A, msg("newaccount", "Newcomer", "pass123")),
        (A | SETTLE, msg("login", "Newcomer", "pass123", 1, 0, 0)),
        (A | SETTLE, msg("addchar", "Cedar", 0, 1, 2)),
        (A, msg("usechar", 2)),
        (A, msg("needmap", "no")),
        (A | STEP, msg("playermove", 3, 1)),
        (A | SETTLE, msg("delchar", 2)),
        (A | SETTLE, msg("delaccount", "Newcomer", "pass123")),
    ]),
    "wrong_logins": seed(0x80, [
        (A, msg("login", "Fuzzone", "wrong", 1, 0, 0)),
        (A | SETTLE, msg("login", "Nobody", "wrong", 1, 0, 0)),
        (A | SETTLE, msg("login", *LOGIN[:2], 0, 9, 9)),
        (A | SETTLE, msg("login", *LOGIN)),
        (A | SETTLE, msg("addchar", "x", 2, 9, 7)),
        (A, msg("delchar", 3)),
        (A, msg("usechar", 0)),
    ]),
    # Two players in the game: walking, items, doors, warps, edges and chat.
    "two_players": seed(0xDA, [
        (A | STEP, msg("playermove", 2, 1) + msg("mapgetitem") + msg("playermove", 3, 2)
         + msg("playermove", 0, 1) + msg("mapgetitem")),
        (B | STEP, msg("playermove", 1, 1) + msg("playerdir", 2) + msg("whosonline")
         + msg("playerinforequest", "Alder") + msg("playermsg", "Alder", "hi there")),
        (A | STEP, msg("playermove", 1, 1) + msg("playermove", 2, 1) + msg("useitem", 1)
         + msg("saymsg", "hello") + msg("emotemsg", "waves") + msg("broadcastmsg", "all")),
        (A | STEP | SETTLE, msg("playermove", 3, 2) + msg("playermove", 3, 2) + msg("requestnewmap", 3)
         + msg("needmap", "yes") + msg("requestnewmap", 2) + msg("needmap", "no")),
        (B | STEP, msg("playermove", 0, 2) + msg("playermove", 3, 2) + msg("needmap", "yes")
         + msg("getstats") + msg("spells") + msg("trade")),
    ]),
    # Two players fighting each other and the Rat, which comes for them, with the clock running on
    # for regeneration, respawns and the attack pace; then items, statistic points and searching.
    "fight": seed(0xDA, [
        (A | STEP, msg("playerdir", 1) + msg("attack") + msg("attack") + msg("playermove", 1, 1)),
        (B | STEP | SETTLE, msg("playerdir", 0) + msg("attack") + msg("playermove", 2, 2) + msg("attack")),
        (A | 0xF8 | SETTLE, msg("attack") + msg("playerdir", 3) + msg("attack") + msg("mapgetitem")),
        (B | 0xF8 | SETTLE, msg("attack") + msg("mapdropitem", 1, 5) + msg("usestatpoint", 0)),
        (A | 0xF8 | SETTLE, msg("attack") + msg("search", 13, 4) + msg("playermove", 3, 2)),
        (B | 0xF8 | SETTLE, msg("attack") + msg("attack") + msg("mapgetitem")),
    ]),
    # Messages cut at every few bytes, and a request flood against the rate limit.
    "cut_stream": seed(0x42, [(A, (msg("saymsg", "cut into pieces") * 3)[i:i + 8])
                             for i in range(0, 3 * len(msg("saymsg", "cut into pieces")), 8)]),
    "flood": seed(0xC0, [(A, msg("getclasses") * 80)]),
    "too_long": seed(0xC0, [(A, b"saymsg" + SEP + b"x" * 4089)] + [(A, b"x" * 4096)] * 8),
}

folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus", "fuzz_server")
os.makedirs(folder, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
