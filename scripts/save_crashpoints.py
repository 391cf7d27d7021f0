#!/usr/bin/env python3
"""Stops velmora-cli (SIGKILL through strace fault injection) just before its k-th call of
every writing system call, for every k, in each of the four everyday saves (write-day, mark,
add-event, write-note), on a plain folder and on a vault folder. The next process reads the
folder back (any recovery runs there): the saved thing must read as before or as after, and
`check` must find nothing. Also prints the fsyncs each save costs.

Usage: CLI=path/to/velmora-cli save_crashpoints.py [--fsyncs DIR]
  --fsyncs DIR: only count the fsyncs of the four saves on a copy of DIR (a large folder
  whose daily backup of today is made first, so that it is not counted).
Last line: "save crash points: N tried, M bad"; exit 1 when M > 0."""
import json, os, re, shutil, subprocess, sys, tempfile

CLI = os.environ["CLI"]
CALLS = ["pwrite64", "write", "pwritev", "writev", "fsync", "fdatasync", "ftruncate", "rename",
         "renameat", "renameat2", "unlink", "unlinkat", "msync"]
PASSWORD = "vault-pass-1"


def run(d, args, pwfile=None):
    cmd = [CLI, "--data-dir", d] + (["--password-file", pwfile] if pwfile else []) + args
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    return r.returncode, r.stdout, r.stderr


def traced(d, op, pwfile, calls, extra=()):
    t = d + ".trace"
    subprocess.run(["strace", "-f", "-o", t, "-e", "trace=" + ",".join(calls), *extra, CLI, "--data-dir", d]
                   + (["--password-file", pwfile] if pwfile else []) + op, capture_output=True, timeout=300)
    n = {}
    for line in open(t):
        m = re.search(r"\b([a-z0-9_]+)\((\d+)?", line)
        if not m or m.group(1) not in calls:
            continue
        if m.group(1) in ("write", "writev") and m.group(2) in ("1", "2"):
            continue  # standard output and error
        n[m.group(1)] = n.get(m.group(1), 0) + 1
    os.remove(t)
    return n


def json_of(d, args, pwfile):
    rc, o, e = run(d, args, pwfile)
    if rc != 0:
        return "ERR " + (e or o).strip()[:120]
    try:
        return json.loads(o)
    except ValueError as ex:
        return "ERR bad json %s" % ex


OLD_TEXT, NEW_TEXT = "o" * 700, "n" * 1500
SAVES = [
    ("write-day", ["write-day", "2026-01-05", "diary", NEW_TEXT],
     lambda d, pw: json_of(d, ["day", "2026-01-05"], pw)["diary"]),
    ("write-day shorter", ["write-day", "2026-01-06", "diary", "s" * 40],
     lambda d, pw: json_of(d, ["day", "2026-01-06"], pw)["diary"]),
    ("mark", ["mark", "2026-01-12", "middle"],
     lambda d, pw: [x["kind"] for x in json_of(d, ["month", "2026-01"], pw)["days"] if x["day"] == "2026-01-12"][0]),
    ("add-event", ["add-event", "2026-01-20", "second"],
     lambda d, pw: sorted(x.get("text", "") for x in json_of(d, ["events", "2026-01"], pw))),
    ("write-note", ["write-note", "1", "A", NEW_TEXT],
     lambda d, pw: json_of(d, ["note", "1", "A"], pw)["text"]),
]


def read_state(state, d, pw):
    try:
        return state(d, pw)
    except (TypeError, KeyError, IndexError) as ex:
        return "ERR unreadable (%s)" % ex


def make_template(root, vault):
    d = os.path.join(root, "vault" if vault else "plain")
    os.makedirs(d)
    pwfile = None
    setup = [["write-day", "2026-01-05", "diary", OLD_TEXT], ["write-day", "2026-01-06", "diary", OLD_TEXT],
             ["write-day", "2026-01-07", "diary", OLD_TEXT], ["mark", "2026-01-11", "first"],
             ["add-event", "2026-01-19", "first"], ["write-note", "1", "A", OLD_TEXT],
             ["write-note", "1", "B", OLD_TEXT]]
    for args in setup:
        rc, o, e = run(d, args)
        if rc != 0:
            sys.exit("setup failed: %s %s" % (args[:2], e))
    if vault:
        pwfile = os.path.join(root, "pw")
        with open(pwfile, "w") as f:
            f.write(PASSWORD + "\n")
        os.chmod(pwfile, 0o600)
        newpw = os.path.join(root, "pw-new")
        with open(newpw, "w") as f:
            f.write(PASSWORD + "-v\n")
        os.chmod(newpw, 0o600)
        for args, pw in ((["set-password", "", PASSWORD], None), (["vault", "on", "--new-password-file", newpw], pwfile)):
            rc, o, e = run(d, args, pw)
            if rc != 0:
                sys.exit("setup failed: %s %s" % (args[:2], e))
        pwfile = newpw
    # Today's daily backup exists, as on every save but the first of the day.
    run(d, ["backup"], pwfile)
    return d, pwfile


def kill_loop(root, vault):
    tmpl, pw = make_template(root, vault)
    tried = bad = 0
    for name, op, state in SAVES:
        before = read_state(state, tmpl, pw)
        probe = tmpl + ".probe"
        shutil.copytree(tmpl, probe)
        n = traced(probe, op, pw, CALLS)
        after = read_state(state, probe, pw)
        shutil.rmtree(probe)
        worst = []
        points = 0
        for call, total in sorted(n.items()):
            for k in range(1, total + 1):
                d = "%s.%s.%d" % (tmpl, call, k)
                shutil.copytree(tmpl, d)
                subprocess.run(["strace", "-f", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                                "inject=%s:signal=KILL:when=%d" % (call, k), CLI, "--data-dir", d]
                               + (["--password-file", pw] if pw else []) + op, capture_output=True, timeout=300)
                got = read_state(state, d, pw)
                check = json_of(d, ["check"], pw)
                problems = check.get("problems") if isinstance(check, dict) else check
                points += 1
                if got not in (before, after) or problems:
                    worst.append("before %s #%d: %s %s" % (call, k, "old/new" if got in (before, after) else
                                                           "TORN/LOST %r" % (got if not isinstance(got, str) else got[:60]),
                                                           problems or ""))
                shutil.rmtree(d, ignore_errors=True)
        tried += points
        bad += len(worst)
        print("%-6s %-18s %3d crash points, %d bad%s" % ("vault" if vault else "plain", name, points, len(worst),
                                                         ("; first: " + worst[0]) if worst else ""))
    return tried, bad


def count_fsyncs(src, root):
    d = os.path.join(root, "large")
    shutil.copytree(src, d)
    run(d, ["backup"])
    # The first event makes eventsr.db (a folder sync more); the saves after it are counted.
    first = traced(d, ["add-event", "2026-01-19", "first"], None, ["fsync", "fdatasync"])
    print("%-30s %d fsyncs" % ("add-event making eventsr.db", sum(first.values())))
    for name, op in [("write-day (longer)", ["write-day", "2010-06-15", "diary", NEW_TEXT]),
                     ("write-day (shorter)", ["write-day", "2010-06-16", "diary", "s" * 40]),
                     ("mark", ["mark", "2010-06-20", "middle"]),
                     ("add-event", ["add-event", "2026-01-20", "second"]),
                     ("write-note", ["write-note", "1", "A", NEW_TEXT])]:
        n = traced(d, op, None, ["fsync", "fdatasync"])
        print("%-30s %d fsyncs" % (name, sum(n.values())))


def main():
    root = tempfile.mkdtemp(prefix="velmora-saves-")
    try:
        if "--fsyncs" in sys.argv:
            count_fsyncs(sys.argv[sys.argv.index("--fsyncs") + 1], root)
            return 0
        tried = bad = 0
        for vault in (False, True):
            t, b = kill_loop(root, vault)
            tried, bad = tried + t, bad + b
        print("save crash points: %d tried, %d bad" % (tried, bad))
        return 1 if bad else 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
