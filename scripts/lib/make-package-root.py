#!/usr/bin/env python3
"""Lays out a throw-away Debian root for installing packages into.

Usage: make-package-root.py ROOT DEB...

The root receives the files of every package the given .deb files depend on,
recursively, plus a few that maintainer scripts need (a shell, coreutils,
useradd, dpkg), all taken from this machine's installed packages, and a dpkg
database listing exactly those. Files under /usr are hard links when the root
lies on the same file system (nothing in the root rewrites them in place),
copies otherwise; /etc is always copied.
"""
import os
import re
import shutil
import subprocess
import sys

BASE = ["base-files", "dash", "bash", "coreutils", "libc-bin", "passwd", "login", "dpkg", "findutils",
        "sed", "grep", "diffutils", "debianutils", "util-linux"]
ADMIN = "/var/lib/dpkg"


def paragraphs(text):
    for block in text.split("\n\n"):
        if block.strip():
            yield block


def field(block, name):
    match = re.search(r"^%s:[ \t]*(.*(?:\n[ \t].*)*)" % re.escape(name), block, re.M)
    return match.group(1).replace("\n", " ") if match else ""


def installed_packages():
    """Installed packages by name: their status paragraph."""
    with open(os.path.join(ADMIN, "status"), encoding="utf-8") as f:
        status = f.read()
    out = {}
    for block in paragraphs(status):
        if field(block, "Status") == "install ok installed":
            out[field(block, "Package")] = block
    return out


def relations(text):
    """Groups of alternative package names from a Depends-like field."""
    groups = []
    for group in text.split(","):
        names = [re.sub(r"[\s(].*", "", a.strip()).split(":")[0] for a in group.split("|")]
        names = [n for n in names if n]
        if names:
            groups.append(names)
    return groups


def closure(start_groups, installed):
    providers = {}
    for name, block in installed.items():
        for group in relations(field(block, "Provides")):
            providers.setdefault(group[0], name)
    chosen, queue = set(), list(start_groups)
    while queue:
        group = queue.pop()
        pick = next((n for n in group if n in installed), None) or next(
            (providers[n] for n in group if n in providers), None)
        if pick is None:
            sys.exit("make-package-root: no installed package satisfies " + " | ".join(group))
        if pick in chosen:
            continue
        chosen.add(pick)
        block = installed[pick]
        queue.extend(relations(field(block, "Depends")) + relations(field(block, "Pre-Depends")))
    return chosen


def list_file(name):
    for candidate in (name, name + ":amd64", name + ":all"):
        path = os.path.join(ADMIN, "info", candidate + ".list")
        if os.path.exists(path):
            return path
    return None


def file_list(name):
    path = list_file(name)
    if not path:
        return []
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def place(source, root, link):
    target = root + source
    if os.path.lexists(target):
        return
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if os.path.islink(source):
        os.symlink(os.readlink(source), target)
    elif link and not source.startswith("/etc/"):
        try:
            os.link(source, target)
            return
        except OSError:
            shutil.copy2(source, target)
    else:
        shutil.copy2(source, target)


def main():
    root, debs = os.path.abspath(sys.argv[1]), sys.argv[2:]
    installed = installed_packages()
    groups = [[b] for b in BASE]
    for deb in debs:
        for name in ("Depends", "Pre-Depends"):
            value = subprocess.run(["dpkg-deb", "-f", deb, name], check=True, capture_output=True,
                                   text=True).stdout
            groups += relations(value)
    chosen = closure(groups, installed)

    # The merged /usr of Debian 12: /bin, /lib... are links into /usr.
    os.makedirs(root + "/usr", exist_ok=True)
    for top in ("bin", "sbin", "lib", "lib64"):
        if os.path.islink("/" + top):
            os.makedirs(root + "/usr/" + top, exist_ok=True)
            os.symlink(os.readlink("/" + top), root + "/" + top)
    link = os.stat("/usr").st_dev == os.stat(root).st_dev
    for name in sorted(chosen):
        for path in file_list(name):
            if os.path.isdir(path) and not os.path.islink(path):
                os.makedirs(root + os.path.realpath(path), exist_ok=True)
            elif os.path.lexists(path):
                place(path, root, link)

    for folder in ("etc", "tmp", "home", "run", "var/tmp", ADMIN[1:] + "/info", ADMIN[1:] + "/updates",
                   ADMIN[1:] + "/triggers"):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    os.chmod(root + "/tmp", 0o1777)
    accounts = {
        "passwd": "root:x:0:0:root:/root:/bin/bash\nnobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n",
        "group": "root:x:0:\nnogroup:x:65534:\n",
        "shadow": "root:*:19000:0:99999:7:::\nnobody:*:19000:0:99999:7:::\n",
        "gshadow": "root:*::\nnogroup:*::\n",
    }
    for name, text in accounts.items():
        with open(os.path.join(root, "etc", name), "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(root, ADMIN[1:], "status"), "w", encoding="utf-8") as f:
        f.write("\n\n".join(installed[name].strip() for name in sorted(chosen)) + "\n")
    open(os.path.join(root, ADMIN[1:], "available"), "w").close()
    for name in chosen:
        path = list_file(name)
        if path:
            shutil.copy2(path, root + path)
    print("%d packages laid out in %s" % (len(chosen), root))


main()
