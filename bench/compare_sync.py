#!/usr/bin/env python3
"""tasks-cli sync side by side with vdirsyncer, both against the same local CalDAV server.

For each server (Radicale, Xandikos; each on 127.0.0.1, a free port, its storage in a temporary folder)
and each number of tasks, the same tasks (.ics files) go through three cases, each client on a fresh
task list of the same server so the server's own cost counts on both sides:

  first upload     vdirsyncer from a filesystem storage holding the .ics files, tasks-cli from a data
                   folder holding the same tasks (imported beforehand, not timed), to an empty task list;
  no-change sync   each client again, nothing changed (the median of 5 runs);
  first download   each client into an empty local side from the task list vdirsyncer filled.

Each run is a whole process: its wall time, its processor time (user + system, from the kernel's
accounting of the finished child), the server's processor time over the run (/proc), and the requests
the server logged for it (the table names them by method), with the machine's 1-minute load average as it
started and as it ended (the servers and clients share the machine). A table per server and number of tasks,
then a goal line per case: tasks-cli's time and request count <= 1.0x vdirsyncer's.

Usage: bench/compare_sync.py [build folder]
  SYNC_TASKS="1000 5000" (default "1000") the numbers of tasks; SYNC_SERVERS="radicale xandikos" the servers.
  A server or vdirsyncer that is not installed skips its cases with a message.
Nothing is written outside a temporary folder: vdirsyncer and tasks-cli run with HOME and
XDG_CONFIG_HOME inside it.
"""

import collections
import os
import random
import re
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

USER = "bench"
PASSWORD = "bench"
GOAL = 1.0
NO_CHANGE_RUNS = 5


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return False
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.2):
                return True
        except OSError:
            time.sleep(0.1)
    return False


def process_cpu(pid):
    """Processor seconds (user + system) a running process has used so far."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            line = f.read()
    except OSError:
        return 0.0
    fields = line[line.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# ---- the tasks ------------------------------------------------------------------------------------------

SUBJECTS = ["Appeler", "Préparer", "Relire", "Envoyer", "Réserver", "Payer", "Réparer", "Commander", "Trier",
            "Écrire à", "Vérifier", "Ranger"]
OBJECTS = ["la facture d'électricité", "le dossier de Zoë", "les billets pour Zürich", "le rapport trimestriel",
           "la réunion d'équipe", "le garagiste", "les impôts", "le cadeau de Noël", "le médecin", "la crèche",
           "les photos de l'été", "le contrat de location"]
NOTES = ["Penser à apporter le reçu ; demander à François s'il a gardé la copie.",
         "Café avec Hélène à 10 h, puis déjeuner rapide. Ne pas oublier les clés.",
         "Voir le courriel du 3 mars : montant 1 234,56 € à régler avant l'échéance.",
         "Straße 12, 3e étage — sonner deux fois. Ça peut attendre si la pièce n'est pas arrivée.",
         "Liste : œufs, crème fraîche, pâtes, fenouil, jambon de Bayonne, fraises."]
CATEGORIES = ["Travail", "Maison", "Santé", "Famille", "Finances", "Voiture", "Loisirs", "Été 2025"]


def ics_escape(text):
    return text.replace("\\", "\\\\").replace(";", "\\;").replace(",", "\\,").replace("\n", "\\n")


def fold(line):
    """Folds a content line at 75 octets, never inside a UTF-8 sequence."""
    data = line.encode()
    out = []
    while len(data) > 75:
        cut = 75 if not out else 74
        while cut > 0 and (data[cut] & 0xC0) == 0x80:
            cut -= 1
        out.append(data[:cut])
        data = data[cut:]
    out.append(data)
    return b"\r\n ".join(out).decode()


def vtodo(i, rng):
    """One realistic task: a summary, notes with accented text, a category, some with a due date, some
    repeating, some completed."""
    uid = f"bench-{i:06d}-{rng.getrandbits(32):08x}@rizoz.example"
    created = f"2025{1 + i % 12:02d}{1 + i % 28:02d}T{8 + i % 10:02d}{i % 60:02d}00Z"
    lines = ["BEGIN:VTODO", f"UID:{uid}", f"DTSTAMP:{created}", f"CREATED:{created}",
             f"LAST-MODIFIED:{created}",
             fold("SUMMARY:" + ics_escape(f"{rng.choice(SUBJECTS)} {rng.choice(OBJECTS)} (n° {i})")),
             fold("DESCRIPTION:" + ics_escape(" ".join(rng.sample(NOTES, 1 + i % 3)))),
             fold("CATEGORIES:" + ics_escape(rng.choice(CATEGORIES)))]
    if i % 3 == 0:
        day = f"2026{1 + i % 12:02d}{1 + i % 28:02d}"
        lines.append(f"DUE;VALUE=DATE:{day}" if i % 2 else f"DUE:{day}T170000Z")
    if i % 10 == 0:
        lines.append(rng.choice(["RRULE:FREQ=WEEKLY", "RRULE:FREQ=MONTHLY;BYMONTHDAY=5", "RRULE:FREQ=DAILY;INTERVAL=2"]))
    if i % 4 == 1:
        lines += ["STATUS:COMPLETED", f"COMPLETED:{created}", "PERCENT-COMPLETE:100"]
    else:
        lines.append("STATUS:NEEDS-ACTION")
    lines.append("END:VTODO")
    return uid, lines


def make_tasks(folder, n):
    """N tasks: one .ics file each in folder/items (vdirsyncer's filesystem storage), and all of them in
    folder/all.ics (for tasks-cli import)."""
    rng = random.Random(n)
    items = os.path.join(folder, "items")
    os.makedirs(items)
    head = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Rizoz//bench//EN"]
    every = []
    for i in range(1, n + 1):
        uid, lines = vtodo(i, rng)
        every += lines
        with open(os.path.join(items, re.sub(r"[^A-Za-z0-9-]", "_", uid) + ".ics"), "w", newline="") as f:
            f.write("\r\n".join(head + lines + ["END:VCALENDAR"]) + "\r\n")
    with open(os.path.join(folder, "all.ics"), "w", newline="") as f:
        f.write("\r\n".join(head + every + ["END:VCALENDAR"]) + "\r\n")
    return items, os.path.join(folder, "all.ics")


# ---- the servers ----------------------------------------------------------------------------------------

class Server:
    """A server on a free loopback port; its log counts the requests."""

    def __init__(self, folder):
        self.folder = folder
        self.port = free_port()
        self.log_path = os.path.join(folder, "server.log")
        self.process = None

    def start(self, command):
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)
        if not wait_for_port(self.port, self.process):
            self.stop()
            raise RuntimeError(f"{command[0]} did not start (see {self.log_path})")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process:
            self.log.close()

    def requests(self):
        """The requests logged so far, by method."""
        with open(self.log_path, errors="replace") as f:
            return collections.Counter(m.group(1) for m in map(self.REQUEST.search, f) if m)

    def cpu(self):
        return process_cpu(self.process.pid)

    def mkcalendar(self, url):
        body = ('<?xml version="1.0" encoding="utf-8"?>'
                '<C:mkcalendar xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><D:set><D:prop>'
                '<C:supported-calendar-component-set><C:comp name="VTODO"/></C:supported-calendar-component-set>'
                '</D:prop></D:set></C:mkcalendar>').encode()
        request = urllib.request.Request(url, data=body, method="MKCALENDAR",
                                         headers={"Content-Type": "application/xml; charset=utf-8"})
        request.add_header("Authorization", "Basic " + __import__("base64").b64encode(
            f"{USER}:{PASSWORD}".encode()).decode())
        with urllib.request.urlopen(request, timeout=60) as reply:
            if reply.status not in (200, 201):
                raise RuntimeError(f"MKCALENDAR {url}: {reply.status}")


class RadicaleServer(Server):
    name = "Radicale"
    program = "radicale"
    # "PUT request for '/bench/x/y.ics' received from ..." at the info level.
    REQUEST = re.compile(r"\b([A-Z]+) request for ")

    def start(self):
        with open(os.path.join(self.folder, "users"), "w") as f:
            f.write(f"{USER}:{PASSWORD}\n")
        config = os.path.join(self.folder, "config")
        with open(config, "w") as f:
            f.write(f"[server]\nhosts = 127.0.0.1:{self.port}\n"
                    f"[auth]\ntype = htpasswd\nhtpasswd_filename = {self.folder}/users\nhtpasswd_encryption = plain\n"
                    f"[storage]\nfilesystem_folder = {self.folder}/storage\n"
                    "[logging]\nlevel = info\n")
        super().start(["radicale", "--config", config])

    def collection(self, name):
        return f"http://127.0.0.1:{self.port}/{USER}/{name}/"


class XandikosServer(Server):
    name = "Xandikos"
    program = "xandikos"
    # aiohttp's access log: INFO:aiohttp.access:127.0.0.1 [...] "PUT /user/calendars/x/y.ics HTTP/1.1" 201 ...
    REQUEST = re.compile(r'aiohttp\.access:.*"([A-Z]+) \S+ HTTP/')

    def start(self):
        super().start(["xandikos", "-d", os.path.join(self.folder, "storage"), "-l", "127.0.0.1",
                       "-p", str(self.port), "--defaults"])

    def collection(self, name):
        return f"http://127.0.0.1:{self.port}/user/calendars/{name}/"


# ---- the clients ----------------------------------------------------------------------------------------

class Run:
    def __init__(self, wall, cpu, server_cpu, methods, load):
        self.wall, self.cpu, self.server_cpu, self.methods = wall, cpu, server_cpu, methods
        self.requests = sum(methods.values())
        # The machine's 1-minute load average as the run started and as it ended.
        self.load = load


def timed(server, command, env, what):
    """Runs a whole process; its wall and processor time, the server's processor time and requests."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    requests0 = server.requests()
    server0 = server.cpu()
    load0 = os.getloadavg()[0]
    start = time.monotonic()
    done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    server_cpu = server.cpu() - server0
    # The server writes its log line as it takes the request; the last one may follow the answer by a hair.
    time.sleep(0.2)
    if done.returncode != 0:
        sys.stderr.write(done.stdout.decode(errors="replace")[-3000:])
        raise RuntimeError(f"{what} failed (exit status {done.returncode})")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return Run(wall, cpu, server_cpu, server.requests() - requests0, (load0, os.getloadavg()[0]))


def median(runs):
    """The run of median wall time."""
    return sorted(runs, key=lambda r: r.wall)[len(runs) // 2]


class Vdirsyncer:
    def __init__(self, folder, env, local, url):
        self.folder = folder
        self.env = env
        self.config = os.path.join(folder, "config")
        os.makedirs(os.path.join(folder, "status"), exist_ok=True)
        with open(self.config, "w") as f:
            f.write(f'[general]\nstatus_path = "{folder}/status/"\n\n'
                    '[pair tasks]\na = "tasks_local"\nb = "tasks_remote"\ncollections = null\n\n'
                    f'[storage tasks_local]\ntype = "filesystem"\npath = "{local}/"\nfileext = ".ics"\n\n'
                    f'[storage tasks_remote]\ntype = "caldav"\nurl = "{url}"\n'
                    f'username = "{USER}"\npassword = "{PASSWORD}"\nitem_types = ["VTODO"]\n')

    def first(self, server, what):
        # A first run needs "discover" (no question asked: the pair names its one task list), then "sync".
        discover = timed(server, ["vdirsyncer", "-c", self.config, "discover"], self.env, what + " (discover)")
        sync = timed(server, ["vdirsyncer", "-c", self.config, "sync"], self.env, what)
        return Run(discover.wall + sync.wall, discover.cpu + sync.cpu, discover.server_cpu + sync.server_cpu,
                   discover.methods + sync.methods, (discover.load[0], sync.load[1]))

    def again(self, server, what):
        return timed(server, ["vdirsyncer", "-c", self.config, "sync"], self.env, what)


class TasksCli:
    def __init__(self, program, folder, env, url):
        self.program = program
        self.data = os.path.join(folder, "data")
        self.env = env
        self.url = url
        self.password = os.path.join(folder, "password")
        os.makedirs(folder, exist_ok=True)
        with open(self.password, "w") as f:
            f.write(PASSWORD + "\n")
        os.chmod(self.password, 0o600)

    def import_tasks(self, ics):
        subprocess.run([self.program, "--data", self.data, "import", ics], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)

    def count(self):
        listing = subprocess.run([self.program, "--data", self.data, "list", "--status", "both", "--format", "tsv"],
                                 env=self.env, check=True, stdout=subprocess.PIPE).stdout
        return max(len(listing.splitlines()) - 1, 0)

    def sync(self, server, what):
        return timed(server, [self.program, "--data", self.data, "sync", "--url", self.url, "--user", USER,
                              "--password-file", self.password], self.env, what)

    first = sync
    again = sync


def progress(text):
    print(f"  {time.strftime('%H:%M:%S')} {text}", file=sys.stderr, flush=True)


# ---- one server, one number of tasks --------------------------------------------------------------------

def compare(server_class, n, program, base):
    folder = tempfile.mkdtemp(prefix=f"{server_class.program}-{n}-", dir=base)
    items, all_ics = make_tasks(os.path.join(folder, "tasks"), n)
    home = os.path.join(folder, "home")
    os.makedirs(os.path.join(home, ".config"))
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               LC_ALL="C.UTF-8")
    # No secret store for tasks-cli to find: the password comes from the file.
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    server_folder = os.path.join(folder, "server")
    os.makedirs(server_folder)
    server = server_class(server_folder)
    server.start()
    rows = []
    try:
        if isinstance(server, XandikosServer):
            # --defaults makes the user's home on the first request.
            urllib.request.urlopen(urllib.request.Request(f"http://127.0.0.1:{server.port}/user/calendars/",
                                                          method="PROPFIND", headers={"Depth": "0"}), timeout=30)
        ours_url = server.collection(f"tasks-cli-{n}")
        theirs_url = server.collection(f"vdirsyncer-{n}")
        server.mkcalendar(ours_url)
        server.mkcalendar(theirs_url)

        theirs = Vdirsyncer(os.path.join(folder, "vdirsyncer-up"), env, items, theirs_url)
        ours = TasksCli(program, os.path.join(folder, "tasks-cli-up"), env, ours_url)
        ours.import_tasks(all_ics)

        progress(f"{server.name}, {n} tasks: first upload...")
        rows.append(("first upload", ours.first(server, "tasks-cli first upload"),
                     theirs.first(server, "vdirsyncer first upload")))
        # A no-change sync takes a fraction of a second: the median of a few, taken in turns.
        progress(f"{server.name}, {n} tasks: no-change sync...")
        ours_runs, theirs_runs = [], []
        for _ in range(NO_CHANGE_RUNS):
            ours_runs.append(ours.again(server, "tasks-cli no-change sync"))
            theirs_runs.append(theirs.again(server, "vdirsyncer no-change sync"))
        rows.append(("no-change sync", median(ours_runs), median(theirs_runs)))

        # Both download the task list vdirsyncer filled: the .ics files as they were made.
        progress(f"{server.name}, {n} tasks: first download...")
        empty = os.path.join(folder, "vdirsyncer-down-local")
        os.makedirs(empty)
        theirs_down = Vdirsyncer(os.path.join(folder, "vdirsyncer-down"), env, empty, theirs_url)
        ours_down = TasksCli(program, os.path.join(folder, "tasks-cli-down"), env, theirs_url)
        ours_run = ours_down.first(server, "tasks-cli first download")
        theirs_run = theirs_down.first(server, "vdirsyncer first download")
        got = len([f for f in os.listdir(empty) if f.endswith(".ics")])
        if got != n:
            print(f"  vdirsyncer downloaded {got} of {n} tasks", file=sys.stderr)
        got = ours_down.count()
        if got != n:
            print(f"  tasks-cli downloaded {got} of {n} tasks", file=sys.stderr)
        rows.append(("first download", ours_run, theirs_run))
    finally:
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)
    return rows


def print_table(server_name, n, rows):
    print()
    print(f"{server_name}, {n} tasks (wall s; client CPU s; server CPU s; requests), "
          f"finished {time.strftime('%H:%M')}")
    print(f"{'case':<15} {'tasks-cli':>31}   {'vdirsyncer':>31}   {'time ratio':>10} {'req ratio':>9}")
    for case, ours, theirs in rows:
        def methods(r):
            return " ".join(f"{m} {c}" for m, c in sorted(r.methods.items())) or "none"

        def side(r):
            return f"{r.wall:7.2f} {r.cpu:7.2f} {r.server_cpu:7.2f} {r.requests:7d}"
        time_ratio = ours.wall / theirs.wall if theirs.wall else float("inf")
        req_ratio = ours.requests / theirs.requests if theirs.requests else float("inf")
        print(f"{case:<15} {side(ours):>31}   {side(theirs):>31}   {time_ratio:10.2f} {req_ratio:9.2f}")
        print(f"{'':<15} requests: tasks-cli {methods(ours)}; vdirsyncer {methods(theirs)}")
        print(f"{'':<15} load (1 min, start-end): tasks-cli {ours.load[0]:.2f}-{ours.load[1]:.2f}; "
              f"vdirsyncer {theirs.load[0]:.2f}-{theirs.load[1]:.2f}")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
    program = os.path.join(build, "tasks-cli")
    counts = [int(c.replace(",", "")) for c in os.environ.get("SYNC_TASKS", "1000").split()]
    wanted = os.environ.get("SYNC_SERVERS", "radicale xandikos").split()
    if not os.access(program, os.X_OK) or not os.access(os.path.join(build, "tasks-cli-sync"), os.X_OK):
        print(f"sync comparison: {program} or tasks-cli-sync not built, skipped", file=sys.stderr)
        return 0
    if not shutil.which("vdirsyncer"):
        print("sync comparison: vdirsyncer is not installed, skipped", file=sys.stderr)
        return 0
    servers = []
    for server_class in (RadicaleServer, XandikosServer):
        if server_class.program not in wanted:
            continue
        if shutil.which(server_class.program):
            servers.append(server_class)
        else:
            print(f"sync comparison: {server_class.program} is not installed, its cases are skipped",
                  file=sys.stderr)
    base = tempfile.mkdtemp(prefix="compare_sync-")
    results = []  # (server, n, case, ours, theirs)
    try:
        for server_class in servers:
            for n in counts:
                try:
                    rows = compare(server_class, n, program, base)
                except (RuntimeError, OSError, subprocess.CalledProcessError) as e:
                    print(f"sync comparison: {server_class.name}, {n} tasks: {e}", file=sys.stderr)
                    continue
                print_table(server_class.name, n, rows)
                results += [(server_class.name, n, case, ours, theirs) for case, ours, theirs in rows]
    finally:
        shutil.rmtree(base, ignore_errors=True)

    print()
    for case in ("first upload", "no-change sync", "first download"):
        for what, figure in (("time", lambda r: r.wall), ("requests", lambda r: r.requests)):
            pairs = [(f"{s}/{n}", figure(o) / figure(t) if figure(t) else float("inf"))
                     for s, n, c, o, t in results if c == case]
            text = f"tasks-cli sync {case} {what} <= {GOAL:.1f}x vdirsyncer"
            if not pairs:
                print(f"goal {text}: not measured in this run")
                continue
            worst = max(pairs, key=lambda p: p[1])
            verdict = "met" if worst[1] <= GOAL else "not met"
            print(f"goal {text}: {verdict} (worst ratio {worst[1]:.2f} at {worst[0]}, {len(pairs)} pairs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
