#!/usr/bin/python3
"""The CPU one lone CCT diagram costs `ferrokin serve`, on all its cores and on one.

    /usr/bin/python3 bench/serve_cct_cpu.py FERROKIN [--requests N] [--query Q]

The server is started twice on a free loopback port: once with the cores this
process may use, once pinned to the first of them (so that a diagram gets one
thread). Each time the same CCT is asked for N times (20 by default), one
request after the other, and the server's own CPU (user + system, from
/proc/PID/stat) over those requests is divided by N. Printed: the CPU per
diagram in ms on each, their ratio, and the cores of the first server.
"""

import argparse
import os
import re
import subprocess
import sys
import urllib.request

DEFAULT_QUERY = "C=0.4&Mn=2&grain_size=50"


def cpu_seconds(pid):
    """User + system seconds of the process so far."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_per_diagram(ferrokin, cores, requests, query):
    """Starts the server on `cores`, asks for the CCT; its CPU per diagram, s."""
    server = subprocess.Popen(
        [ferrokin, "serve", "--host", "127.0.0.1", "--port", "0"],
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
        preexec_fn=lambda: os.sched_setaffinity(0, cores),
    )
    try:
        line = server.stdout.readline().decode(errors="replace")
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not found:
            sys.exit(f"serve_cct_cpu: the server said {line!r}, no address")
        url = f"http://127.0.0.1:{found.group(1)}/api/cct?{query}"
        with urllib.request.urlopen(url) as answer:  # once before, not counted
            answer.read()
        before = cpu_seconds(server.pid)
        for _ in range(requests):
            with urllib.request.urlopen(url) as answer:
                if answer.status != 200:
                    sys.exit(f"serve_cct_cpu: {url} answered {answer.status}")
                answer.read()
        return (cpu_seconds(server.pid) - before) / requests
    finally:
        server.terminate()
        server.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("ferrokin")
    parser.add_argument("--requests", type=int, default=20, help="requests timed (20)")
    parser.add_argument("--query", default=DEFAULT_QUERY, help=f"the CCT's query ({DEFAULT_QUERY})")
    args = parser.parse_args()
    ferrokin = os.path.abspath(args.ferrokin)
    cores = sorted(os.sched_getaffinity(0))
    many = cpu_per_diagram(ferrokin, cores, args.requests, args.query)
    one = cpu_per_diagram(ferrokin, cores[:1], args.requests, args.query)
    print(f"lone CCT ({args.query}), server CPU per diagram:")
    print(f"  on {len(cores)} cores: {many * 1e3:.1f} ms")
    print(f"  on 1 core:  {one * 1e3:.1f} ms")
    print(f"  ratio: {many / one:.2f}")


if __name__ == "__main__":
    main()
