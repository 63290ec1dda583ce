#!/usr/bin/env python3
"""Start-up of the reader's window on several catalogues or builds, interleaved.

    QT_QPA_PLATFORM=offscreen scripts/startup-interleaved.py ROUNDS BINARY:FOLDER...

BINARY is a build's sici-bench-corpus; FOLDER a catalogue (sici.idb, sici.dbf), copied
first with the first-run marker, never written. Each round starts every pair once, the
order reversed every other round, so that the machine's drift falls on all alike; each
start is timed from the process's start to its "ready" line (the window shown with its
four lists, as `sici-bench-corpus --child-start` makes it). Prints the median, least and
most of each pair, and each pair's median over the first pair's."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def copy(folder, into):
    for name in ('sici.idb', 'sici.dbf', 'readme.txt'):
        if os.path.exists(os.path.join(folder, name)):
            shutil.copy(os.path.join(folder, name), into)
    with open(os.path.join(into, 'ado.dll'), 'w') as marker:
        marker.write('ok')


def start(binary, folder):
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen',
               XDG_DATA_HOME=os.path.join(folder, 'userdata'),
               XDG_CONFIG_HOME=os.path.join(folder, 'config'))
    began = time.perf_counter()
    child = subprocess.Popen([binary, '--child-start'], cwd=folder, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    child.stdout.readline()
    ms = (time.perf_counter() - began) * 1e3
    child.wait()
    return ms


def main():
    rounds = int(sys.argv[1])
    pairs = [argument.rsplit(':', 1) for argument in sys.argv[2:]]
    with tempfile.TemporaryDirectory() as work:
        copies = {}
        for binary, folder in pairs:
            if folder not in copies:
                copies[folder] = os.path.join(work, str(len(copies)))
                os.mkdir(copies[folder])
                copy(folder, copies[folder])
        runs = [(binary, folder, copies[folder]) for binary, folder in pairs]
        for binary, _, copied in runs:  # warms the file cache
            start(binary, copied)
        times = {run: [] for run in runs}
        for number in range(rounds):
            for run in (runs if number % 2 == 0 else runs[::-1]):
                times[run].append(start(run[0], run[2]))
    first = statistics.median(times[runs[0]])
    for run in runs:
        median = statistics.median(times[run])
        print(f'{run[0]} {run[1]}: median {median:.2f} ms (least {min(times[run]):.2f}, '
              f'most {max(times[run]):.2f}), {median / first:.3f} of the first')


if __name__ == '__main__':
    main()
