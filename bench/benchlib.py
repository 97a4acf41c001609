"""What the benchmark scripts share."""
import csv
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
HELPSET = os.path.join(HERE, "helpset.py")
HELPSET_TREE = os.path.join(HERE, "helpset_tree.py")
COMPILE = os.path.join(os.path.dirname(HERE), "cmake", "compile_chm.sh")
# Debian's LCL reference (lazarus-doc-2.2): a real CHM of 20,200 topics in folders.
LCL_CHM = "/usr/share/doc/lazarus/2.2.6/lcl.chm"


def help_set(work, topics):
    """A help set of topics compiled once into WORK/set-N: its CHM alone in a folder, the
    project, the VORN file and the planted faults."""
    base = os.path.join(work, f"set-{topics}")
    src = os.path.join(base, f"help{topics}")
    chm_dir = os.path.join(base, "chm")
    chm = os.path.join(chm_dir, f"help{topics}.chm")
    if not os.path.exists(chm):
        shutil.rmtree(base, ignore_errors=True)
        os.makedirs(chm_dir)
        subprocess.run([sys.executable, HELPSET, str(topics), src], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["chmcmd", f"help{topics}.hhp"], cwd=src, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.rename(os.path.join(src, f"help{topics}.chm"), chm)
    with open(os.path.join(base, f"help{topics}.truth.tsv")) as f:
        truth = list(csv.DictReader(f, delimiter="\t"))
    return base, src, chm_dir, chm, os.path.join(base, f"help{topics}.vorn.ini"), truth


def tree_set(work, topics):
    """A help set laid out in folders (bench/helpset_tree.py: Guide.chm and Ref.chm), compiled
    once into WORK/tree-N/chm; returns that folder and the VORN file."""
    base = os.path.join(work, f"tree-{topics}")
    src, chm_dir = os.path.join(base, "src"), os.path.join(base, "chm")
    if not all(os.path.exists(os.path.join(chm_dir, f"{n}.chm")) for n in ("Guide", "Ref")):
        shutil.rmtree(base, ignore_errors=True)
        os.makedirs(chm_dir)
        subprocess.run([sys.executable, HELPSET_TREE, str(topics), src], check=True,
                       stdout=subprocess.DEVNULL)
        for name in ("Guide", "Ref"):
            subprocess.run(["sh", COMPILE, "chmcmd", os.path.join(src, name), f"{name}.hhp",
                            os.path.join(chm_dir, f"{name}.chm")], check=True,
                           stdout=subprocess.DEVNULL)
    return chm_dir, os.path.join(src, "vorn.ini")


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
