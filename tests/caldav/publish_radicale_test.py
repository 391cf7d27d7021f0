#!/usr/bin/env python3
"""velmora-cli publish against a real CalDAV server: Radicale on 127.0.0.1, started here
with a temporary storage folder and users file, stopped at the end.

Usage: publish_radicale_test.py VELMORA_CLI. Exit 77 (skipped) when Radicale is not installed."""
import base64
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.error
import urllib.request

CLI = None
USER, PASSWORD = "alice", "s3cret pass"


def find_radicale():
    exe = shutil.which("radicale")
    if exe:
        return [exe]
    for py in ("/usr/bin/python3", sys.executable):
        if os.path.exists(py) and subprocess.run([py, "-c", "import radicale"],
                                                 capture_output=True).returncode == 0:
            return [py, "-m", "radicale"]
    return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Radicale:
    """A Radicale process whose log lines are collected (to count the requests it got)."""

    def __init__(self, command, root, tls=None):
        self.root = root
        self.port = free_port()
        with open(os.path.join(root, "users"), "w") as f:
            f.write(f"{USER}:{PASSWORD}\n")
        config = os.path.join(root, "config")
        with open(config, "w") as f:
            ssl = f"ssl = True\ncertificate = {tls[0]}\nkey = {tls[1]}\n" if tls else ""
            f.write(f"""[server]
hosts = 127.0.0.1:{self.port}
{ssl}[auth]
type = htpasswd
htpasswd_filename = {root}/users
htpasswd_encryption = plain
delay = 0
[rights]
type = owner_only
[storage]
filesystem_folder = {root}/collections
[logging]
level = info
mask_passwords = True
""")

        self.proc = subprocess.Popen(command + ["--config", config], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)
        self.lines = []
        self.lock = threading.Lock()
        ready = threading.Event()

        def read():
            for line in self.proc.stderr:
                with self.lock:
                    self.lines.append(line)
                if "Listening on" in line or "ready" in line:
                    ready.set()
            ready.set()

        self.reader = threading.Thread(target=read, daemon=True)
        self.reader.start()
        # Waits for its own word that it listens, never for a fixed time.
        ready.wait(60)
        if not any("Listening on" in l or "ready" in l for l in self.lines):
            self.proc.wait(30)
        if self.proc.poll() is not None:
            raise RuntimeError("radicale did not start:\n" + "".join(self.lines))
        self.base = f"{'https' if tls else 'http'}://127.0.0.1:{self.port}"

    def requests(self, method):
        with self.lock:
            return sum(1 for l in self.lines if re.search(rf"\b{method} request for", l))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(30)
            self.reader.join(30)
            self.proc.stderr.close()


def write_private(path, text):
    """A password file as the CLI accepts it: readable by its owner alone."""
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write(text)


def http(method, url, body=None, headers=None, password=PASSWORD, context=None):
    req = urllib.request.Request(url, data=body.encode() if isinstance(body, str) else body, method=method)
    req.add_header("Authorization", "Basic " + base64.b64encode(f"{USER}:{password}".encode()).decode())
    for k, v in (headers or {}).items():
        req.add_header(k, v)
    try:
        with urllib.request.urlopen(req, timeout=30, context=context) as r:
            return r.status, r.read().decode(), dict(r.headers)
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode(), dict(e.headers)


QUERY = """<?xml version="1.0" encoding="utf-8"?>
<c:calendar-query xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">
  <d:prop><d:getetag/><c:calendar-data/></d:prop>
  <c:filter><c:comp-filter name="VCALENDAR"><c:comp-filter name="VEVENT"/></c:comp-filter></c:filter>
</c:calendar-query>"""


def server_items(calendar):
    """UID -> unfolded VEVENT text, through REPORT calendar-query."""
    status, body, _ = http("REPORT", calendar, QUERY, {"Depth": "1", "Content-Type": "application/xml"})
    assert status == 207, (status, body)
    items = {}
    for data in re.findall(r"<[^>]*calendar-data[^>]*>(.*?)</[^>]*calendar-data>", body, re.S):
        text = (data.replace("&#13;", "\r").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")
                .replace("\r\n ", "").replace("\n ", ""))
        uid = re.search(r"^UID:(.*?)\r?$", text, re.M).group(1)
        items[uid] = text
    return items


def prop(text, name):
    m = re.search(rf"^{name}[:;](.*?)\r?$", text, re.M)
    return m.group(1) if m else None


class PublishToRadicale(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = cls.tmp.name
        os.mkdir(os.path.join(root, "server"))
        cls.server = Radicale(RADICALE, os.path.join(root, "server"))
        cls.calendar = f"{cls.server.base}/{USER}/cycle/"
        http("PROPFIND", f"{cls.server.base}/{USER}/", headers={"Depth": "0"})
        status, body, _ = http("MKCALENDAR", cls.calendar)
        assert status == 201, (status, body)
        cls.data = os.path.join(root, "data")
        cls.pwfile = os.path.join(root, "pw")
        write_private(cls.pwfile, PASSWORD + "\n")
        cls.cli("add-event", "2026-11-02", "Yoga", "--frequency", "Weekly", "--time", "18:00",
                "--alarm", "15 min", check=True)
        # Six cycles of 28 days, five days of bleeding each, and the seventh begun.
        import datetime
        start = datetime.date(2026, 6, 1)
        cls.starts = []
        for k in range(7):
            first = start + datetime.timedelta(days=28 * k)
            cls.starts.append(first)
            cls.cli("mark", first.isoformat(), "first", check=True)
            cls.cli("mark", (first + datetime.timedelta(days=4)).isoformat(), "last", check=True)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.tmp.cleanup()

    @classmethod
    def cli(cls, *args, check=False, stdin=None):
        r = subprocess.run([CLI, "--data-dir", cls.data, "--today", "2026-11-26", *args],
                           capture_output=True, text=True, input=stdin or "")
        if check:
            assert r.returncode == 0, (args, r.stdout, r.stderr)
        return r

    def publish(self, *extra, password_file=None):
        return self.cli("publish", "--server-password-file", password_file or self.pwfile, *extra)

    def state_bytes(self):
        path = os.path.join(self.data, "publish.state")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def test_publish_cycle(self):
        import json
        # Refusals first: nothing is sent, nothing is remembered, no state is written.
        refusals = [
            (["--url", "http://192.0.2.1/cal/", "--user", USER], "use https://"),
            (["--url", self.server.base + f"/{USER}/missing/", "--user", USER], "there is no calendar"),
            # Another user's calendar: the server refuses.
            (["--url", self.server.base + "/bob/cycle/", "--user", USER],
             f"the server refused PROPFIND on {self.server.base}/bob/cycle/ (HTTP 403)"),
            # The server's address is no calendar: the user's calendars there are named.
            (["--url", self.server.base + "/", "--user", USER],
             f"{self.server.base}/ is not a calendar; your calendars there: {self.calendar}"),
        ]
        for args, message in refusals:
            r = self.publish(*args)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(message, r.stderr)
            self.assertIsNone(self.state_bytes())
        ini = os.path.join(self.data, "Calendar.ini")
        if os.path.exists(ini):
            with open(ini) as f:
                self.assertNotIn("[Publish]", f.read())

        # First publish: everything is created.
        r = self.publish("--url", self.calendar, "--user", USER)
        self.assertEqual(r.returncode, 0, r.stderr)
        first = json.loads(r.stdout)
        items = server_items(self.calendar)
        self.assertEqual(first["created"], len(items))
        self.assertEqual((first["changed"], first["deleted"], first["unchanged"], first["conflicts"]), (0, 0, 0, []))

        event = items["event-1@velmora"]
        self.assertEqual(prop(event, "SUMMARY"), "Yoga")
        self.assertIn("RRULE:FREQ=WEEKLY;BYDAY=MO", event)
        self.assertIn("BEGIN:VALARM", event)
        self.assertIn("TRIGGER:-PT15M", event)
        for first_day in self.starts:
            uid = f"menstruation-{first_day.strftime('%Y%m%d')}@velmora"
            self.assertIn(uid, items)
            self.assertEqual(prop(items[uid], "SUMMARY"), "\u25cf")
            self.assertEqual(prop(items[uid], "DTSTART"), "VALUE=DATE:" + first_day.strftime("%Y%m%d"))
        forecast = {uid: prop(t, "SUMMARY") for uid, t in items.items() if uid.startswith("forecast-")}
        self.assertEqual(forecast["forecast-1-menstruation@velmora"], "\u25cf ?")
        self.assertEqual(forecast["forecast-3-ovulation@velmora"], "\u25cf ++")
        self.assertEqual(len(forecast), 9)
        for text in items.values():
            self.assertNotRegex(prop(text, "SUMMARY"), "(?i)menstruation|fertile|ovulation")

        # Nothing changed: nothing is sent, URL and user come from the settings.
        puts = self.server.requests("PUT")
        r = self.cli("publish", "--server-password-file", self.pwfile)
        self.assertEqual(r.returncode, 0, r.stderr)
        again = json.loads(r.stdout)
        self.assertEqual((again["created"], again["changed"], again["deleted"]), (0, 0, 0))
        self.assertEqual(again["unchanged"], len(items))
        self.assertEqual(self.server.requests("PUT"), puts)

        # An item edited on the server is reported and left alone; --force replaces it.
        uid = f"menstruation-{self.starts[0].strftime('%Y%m%d')}@velmora"
        edited = items[uid].replace("SUMMARY:\u25cf", "SUMMARY:edited elsewhere")
        status, _, _ = http("PUT", self.calendar + uid + ".ics", edited, {"Content-Type": "text/calendar"})
        self.assertIn(status, (201, 204))
        r = self.publish()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(json.loads(r.stdout)["conflicts"], [{"uid": uid, "reason": "changed on the server"}])
        self.assertIn("--force", r.stderr)
        self.assertEqual(prop(server_items(self.calendar)[uid], "SUMMARY"), "edited elsewhere")
        r = self.publish("--force")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(json.loads(r.stdout)["changed"], 1)
        self.assertEqual(prop(server_items(self.calendar)[uid], "SUMMARY"), "\u25cf")

        # The event deleted here is deleted there.
        self.cli("delete-event", "2026-11-02", "1", check=True)
        r = self.publish()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(json.loads(r.stdout)["deleted"], 1)
        self.assertNotIn("event-1@velmora", server_items(self.calendar))

        # A wrong password: exit 1, a clear message, nothing changed here or there.
        state = self.state_bytes()
        before = server_items(self.calendar)
        wrong = os.path.join(self.tmp.name, "wrong")
        write_private(wrong, "not it\n")
        r = self.publish(password_file=wrong)
        self.assertEqual(r.returncode, 1)
        self.assertIn("refused the user name or password", r.stderr)
        self.assertEqual(r.stdout, "")
        self.assertEqual(self.state_bytes(), state)
        self.assertEqual(server_items(self.calendar), before)

        # A stopped server.
        self.server.stop()
        r = self.publish()
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot reach the server 127.0.0.1", r.stderr)
        self.assertEqual(self.state_bytes(), state)


class SelfSignedServer(unittest.TestCase):
    """A server whose certificate no authority signed is refused until the user trusts
    that very certificate by its fingerprint."""

    def test_trust_by_fingerprint(self):
        import json
        import ssl
        with tempfile.TemporaryDirectory() as root:
            cert, key = os.path.join(root, "cert.pem"), os.path.join(root, "key.pem")
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                            "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True)
            out = subprocess.run(["openssl", "x509", "-in", cert, "-noout", "-fingerprint", "-sha256"],
                                 check=True, capture_output=True, text=True).stdout
            fingerprint = out.strip().split("=", 1)[1].lower()
            os.mkdir(os.path.join(root, "server"))
            server = Radicale(RADICALE, os.path.join(root, "server"), tls=(cert, key))
            try:
                unverified = ssl._create_unverified_context()
                http("PROPFIND", f"{server.base}/{USER}/", headers={"Depth": "0"}, context=unverified)
                calendar = f"{server.base}/{USER}/cycle/"
                self.assertEqual(http("MKCALENDAR", calendar, context=unverified)[0], 201)
                data = os.path.join(root, "data")
                pw = os.path.join(root, "pw")
                write_private(pw, PASSWORD + "\n")
                subprocess.run([CLI, "--data-dir", data, "mark", "2026-11-02", "first"], check=True,
                               capture_output=True)

                def publish(*extra):
                    return subprocess.run([CLI, "--data-dir", data, "--today", "2026-11-26", "publish", "--url",
                                           calendar, "--user", USER, "--server-password-file", pw, *extra],
                                          capture_output=True, text=True)

                for extra in ([], ["--trust-certificate", "00:" * 31 + "00"]):
                    r = publish(*extra)
                    self.assertEqual(r.returncode, 1, r.stdout)
                    self.assertIn("is not trusted (SHA-256 fingerprint " + fingerprint + ")", r.stderr)
                    self.assertFalse(os.path.exists(os.path.join(data, "publish.state")))
                r = publish("--trust-certificate", fingerprint.upper())
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertGreater(json.loads(r.stdout)["created"], 0)
                # Kept for that server: the next publish needs no option.
                r = publish()
                self.assertEqual(r.returncode, 0, r.stderr)
            finally:
                server.stop()


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    RADICALE = find_radicale()
    if RADICALE is None:
        print("SKIPPED: Radicale is not installed (scripts/setup.sh installs the Debian package radicale)")
        sys.exit(77)
    unittest.main()
