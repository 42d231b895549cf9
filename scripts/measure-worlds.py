#!/usr/bin/env python3
"""Login storm and running cost of worlds on one shared PostgreSQL account store,
beside one world on its own SQLite file. Run through scripts/measure-worlds, which
starts a throw-away PostgreSQL and builds the server.

For each setup: 70 accounts with a character per world are made first; then every
bot of every world connects and logs in at the same moment (the storm) and goes into
the game; the time from the storm's start to each bot's "ingame" is taken. Then the
bots walk (one step each half second) for a while and each server's processor time
is read from /proc.
"""
import os
import selectors
import socket
import subprocess
import sys
import tempfile
import time

BOTS = 70
WALK_SECONDS = 15
PASSWORD = "storm-pass-1"
END = b"\xed"


def message(*fields):
    return b"".join(str(f).encode() + b"\0" for f in fields) + END


class Bot:
    def __init__(self, port, name):
        self.port, self.name = port, name
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.sock.setblocking(False)
        self.buffer = b""
        self.in_game_at = None
        self.down = False

    def send(self, *fields):
        self.sock.sendall(message(*fields))

    def messages(self):
        try:
            data = self.sock.recv(65536)
        except BlockingIOError:
            return []
        if not data:
            raise ConnectionError(f"{self.name}: the server hung up")
        self.buffer += data
        out = []
        while END in self.buffer:
            raw, self.buffer = self.buffer.split(END, 1)
            out.append([f.decode("latin-1") for f in raw.split(b"\0")])
        return out


def wait_for(bot, names, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        for m in bot.messages():
            if m[0] in names:
                return m
        time.sleep(0.005)
    raise TimeoutError(f"{bot.name}: no {names}")


def start_world(server, folder, port, shared):
    os.makedirs(folder, exist_ok=True)
    conf = os.path.join(folder, "corvel-server.conf")
    with open(conf, "w") as f:
        f.write(f"port = {port}\ndata = {folder}/data\n")
        # Every bot comes from the loopback address at once: the per-address caps are lifted.
        f.write("connections_per_address = 500\npassword_checks_per_address = 64\n")
        f.write("free_login_failures_per_address = 500\naccounts_per_address_per_hour = 1000\n")
        if shared:
            f.write("account_store = postgresql\n")
            f.write(f"postgresql_host = {os.environ['CORVEL_TEST_PG_HOST']}\n")
            f.write(f"postgresql_port = {os.environ['CORVEL_TEST_PG_PORT']}\n")
            f.write(f"postgresql_database = {os.environ['CORVEL_TEST_PG_DATABASE']}\n")
            f.write(f"postgresql_user = {os.environ['CORVEL_TEST_PG_USER']}\n")
    world = os.path.join(os.path.dirname(server), "world")
    process = subprocess.Popen([server, "--config", conf, "--world", world],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port)).close()
            return process
        except OSError:
            time.sleep(0.05)
    raise RuntimeError(f"the world on port {port} did not start")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def bot_name(prefix, world, k):
    return f"{prefix}{world}x{k}"


def make_accounts(ports, prefix):
    """An account and its character for each bot of each world."""
    for i, port in enumerate(ports):
        for k in range(BOTS):
            name = bot_name(prefix, i, k)
            bot = Bot(port, name)
            bot.send("newaccount", name, PASSWORD)
            wait_for(bot, ("alertmsg",))
            bot.send("login", name, PASSWORD, 1, 0, 0)
            wait_for(bot, ("allchars",))
            bot.send("addchar", name.capitalize(), 0, 0, 1)
            wait_for(bot, ("allchars",))
            bot.sock.close()


def storm(worlds, prefix):
    """All bots of all worlds log in at once; returns the bots and each one's seconds to the game."""
    bots = [Bot(port, bot_name(prefix, i, k)) for i, port in enumerate(worlds) for k in range(BOTS)]
    start = time.time()
    for b in bots:
        b.send("login", b.name, PASSWORD, 1, 0, 0)
    waiting = set(range(len(bots)))
    retries = 0
    retry_at = {}
    while waiting and time.time() - start < 120:
        for i, at in list(retry_at.items()):
            if time.time() >= at:
                del retry_at[i]
                bots[i] = Bot(bots[i].port, bots[i].name)
                bots[i].send("login", bots[i].name, PASSWORD, 1, 0, 0)
        for i in list(waiting):
            if i in retry_at:
                continue
            b = bots[i]
            for m in b.messages():
                if m[0] == "allchars":
                    b.send("usechar", 1)
                elif m[0] == "checkformap":
                    b.send("needmap", "yes")
                elif m[0] == "ingame":
                    b.in_game_at = time.time() - start
                    waiting.discard(i)
                elif m[0] == "alertmsg":
                    # The password checks one address may have running are capped (64): all
                    # bots share the loopback address, where a real storm comes from many.
                    retries += 1
                    if retries == 1:
                        print(f"  (first refusal: {m[1:]})")
                    b.sock.close()
                    retry_at[i] = time.time() + 0.1
                    break
        time.sleep(0.002)
    if waiting:
        raise TimeoutError(f"{len(waiting)} bots never entered the game")
    if retries:
        print(f"  ({retries} logins refused for the per-address cap and sent again)")
    return bots


def walk(bots, processes):
    before = {p.pid: cpu_seconds(p.pid) for p in processes}
    start = time.time()
    next_step = start
    while time.time() - start < WALK_SECONDS:
        if time.time() >= next_step:
            for b in bots:
                b.send("playermove", 1 if b.down else 0, 1)
                b.down = not b.down
            next_step += 0.5
        for b in bots:
            b.messages()
        time.sleep(0.01)
    wall = time.time() - start
    return {p.pid: (cpu_seconds(p.pid) - before[p.pid]) / wall for p in processes}


def report(title, worlds, bots, cpu):
    print(title)
    for port, process in worlds:
        times = sorted(b.in_game_at for b in bots if b.port == port)
        print(f"  world on port {port}: storm of {len(times)} logins: median {times[len(times) // 2]:.2f} s, "
              f"last {times[-1]:.2f} s; walking: {cpu[process.pid]:.3f} server CPU seconds per second")


def run(server, shared, count, base_port, prefix):
    folder = tempfile.mkdtemp(prefix="corvel-worlds-")
    ports = [base_port + i for i in range(count)]
    processes = [start_world(server, f"{folder}/w{i}", port, shared) for i, port in enumerate(ports)]
    try:
        make_accounts(ports, prefix)
        bots = storm(ports, prefix)
        cpu = walk(bots, processes)
        report(("%d worlds, one PostgreSQL account store" % count) if shared else "one world, SQLite",
               list(zip(ports, processes)), bots, cpu)
    finally:
        for p in processes:
            p.terminate()
            p.wait()


def main():
    server = sys.argv[1]
    print(f"{BOTS} bots a world; load average before: {os.getloadavg()[0]:.2f}")
    run(server, False, 1, 7630, "solo")
    run(server, True, 2, 7640, "shared")
    print(f"load average after: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
