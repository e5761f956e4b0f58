"""What the scripts that run a table of cases share: a line a case, the tally of checks, and
the wait for a state of a program before a case acts on it."""

import time


class Tally:
    """Counts checks and prints a line a case: "ok   NAME", or "FAIL NAME: COMPLAINT" for each
    check that failed. A case's results are its checks, each a complaint or None."""

    def __init__(self, prefix=""):
        self.prefix = prefix
        self.checks = 0
        self.failures = 0

    def case(self, name, results):
        complaints = [r for r in results if r is not None]
        self.checks += len(results)
        self.failures += len(complaints)
        for complaint in complaints:
            print(f"{self.prefix}FAIL {name}: {complaint}", flush=True)
        if not complaints:
            print(f"{self.prefix}ok   {name}", flush=True)


def wait_until(state, timeout, running=lambda: True, pause=0.002):
    """True once state() is, polled while running() holds; False when the program ended first
    or timeout seconds went by: generous bounds, never a measurement."""
    deadline = time.monotonic() + timeout
    while not state():
        if not running() or time.monotonic() > deadline:
            return False
        time.sleep(pause)
    return True
