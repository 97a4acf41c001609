"""What the benchmark scripts share."""
import os
import subprocess
import time


def timed(argv, **kw):
    """Wall time, peak resident memory (MiB, as GNU time measures the program itself) and exit status."""
    report = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"bench-time-{os.getpid()}")
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-o", report, "-f", "%M"] + list(argv), **kw)
    elapsed = time.perf_counter() - start
    with open(report) as fh:
        peak_kib = int(fh.read().split()[-1])
    os.remove(report)
    return elapsed, peak_kib / 1024, proc.returncode
