"""A throw-away PostgreSQL server for a script's cases, as the results tests start theirs
(tests/results/PgCluster.h): initdb in a temporary folder, trust on 127.0.0.1, a free port, as
the postgres user when run as root. Used as a context: the server ends and its folder goes."""

import glob
import os
import shutil
import socket
import subprocess
import tempfile


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class PgCluster:
    def __init__(self):
        self.bin = max(glob.glob("/usr/lib/postgresql/*/bin"),
                       key=lambda path: [int(n) for n in path.split("/")[-2].split(".")])
        self.folder = tempfile.mkdtemp(prefix="kestran-pg-")
        self.as_postgres = []
        if os.geteuid() == 0:
            shutil.chown(self.folder, "postgres", "postgres")
            self.as_postgres = ["runuser", "-u", "postgres", "--"]
        self.port = free_port()
        self.data = os.path.join(self.folder, "data")

    def __enter__(self):
        initdb = self.run("initdb", "-D", self.data, "-A", "trust", "-U", "postgres", "--no-sync",
                          check=False)
        if initdb.returncode != 0:
            raise RuntimeError(f"initdb failed:\n{initdb.stdout}")
        self.start()
        self.psql("postgres", "CREATE DATABASE lab")
        return self

    def __exit__(self, *_):
        self.run("pg_ctl", "-D", self.data, "-s", "-m", "fast", "stop", check=False)
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self):
        self.run("pg_ctl", "-D", self.data, "-w", "-s", "-l", os.path.join(self.folder, "log"),
                 "-o", f"-p {self.port} -k {self.folder} -c listen_addresses=127.0.0.1 "
                 "-c fsync=off", "start")

    def stop(self):
        self.run("pg_ctl", "-D", self.data, "-s", "-m", "fast", "stop")

    def psql(self, database, sql):
        """The query's values, one row a line, as the superuser sees them."""
        return self.run("psql", "-X", "-q", "-t", "-A", "-h", self.folder, "-p", str(self.port),
                        "-U", "postgres", "-d", database, "-c", sql).stdout.strip()

    def run(self, program, *args, check=True):
        return subprocess.run(self.as_postgres + [os.path.join(self.bin, program), *args],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              check=check, stdin=subprocess.DEVNULL)
