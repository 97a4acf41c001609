#!/usr/bin/env python3
"""Times the report pages: a 20,000-finding Orvex report, one whose most broken target is named by
19,000 of its findings, and a large Brenvik report (gen_reports.py) turned into HTML by the
programs' own transform (the one Show Report and HTMLFILE use, run by the helper
skelder-report-page of the build; REPORT_PAGE names it, default build/tests/) and by xsltproc, and
rendered in headless Chromium, both as the user opens a report
(the XML file: the browser applies the stylesheet it names) and as the HTML xsltproc wrote. Prints
the best and the median of RUNS runs and saves screenshots of the top and the middle of each page.

usage: bench.py WORKDIR [RUNS]   (default 3; CHROMIUM names the browser, SHOTS the screenshots'
folder, default /tmp)

Chromium's figures are taken in the page: from the start of a page that opens the report in a
frame of 1300 x 1000 pixels to the frame's load event with its layout done (the sections off
screen are laid out when scrolled to); the wall time of a headless run that takes a screenshot,
less that of one of an empty page, is printed beside them. Chromium reads a stylesheet from a
file:// report only with --allow-file-access-from-files.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
REPORTS = ("orvex", "orvex-hot", "brenvik")
REPORT_PAGE = os.environ.get("REPORT_PAGE", os.path.join(ROOT, "build/tests/skelder-report-page"))

# Opens the page given after "?" in a frame; writes the times it took into the document.
TIMING_PAGE = """<!DOCTYPE html>
<html><body style="margin:0"><pre id="out">not loaded</pre>
<script>
var start = performance.now();
var frame = document.createElement('iframe');
frame.style.cssText = 'width:1300px;height:1000px;border:0';
frame.onload = function () {
  var loaded = performance.now();
  var doc = frame.contentDocument;
  var height = doc.documentElement.scrollHeight; // the layout, if not done yet
  var laidOut = performance.now();
  // A finding's row: marked with its type (Brenvik), or holding its type's cell (Orvex).
  var rows = doc.querySelectorAll('tr[data-type]').length ||
             doc.querySelectorAll('section.file td.type').length;
  // The filter box: a type chosen (the first use reads every row), then a text.
  var type = doc.getElementById('filter-type'), filterMs = -1, textMs = -1;
  if (type && type.options.length > 1) {
    var t0 = performance.now();
    type.value = type.options[1].value;
    type.dispatchEvent(new frame.contentWindow.Event('change'));
    doc.documentElement.scrollHeight;
    filterMs = performance.now() - t0;
    type.value = '';
    type.dispatchEvent(new frame.contentWindow.Event('change'));
  }
  document.getElementById('out').textContent = 'RESULT load=' + (loaded - start).toFixed(0) +
    ' layout=' + (laidOut - start).toFixed(0) + ' rows=' + rows + ' height=' + height +
    ' filter=' + filterMs.toFixed(0);
};
frame.src = decodeURIComponent(location.search.substring(1));
document.body.appendChild(frame);
</script></body></html>
"""

# The page given after "?" (and its fragment) filling the window, for a screenshot.
SHOT_PAGE = """<!DOCTYPE html>
<html><body style="margin:0;overflow:hidden"><script>
var frame = document.createElement('iframe');
frame.style.cssText = 'width:100vw;height:100vh;border:0;display:block';
frame.src = decodeURIComponent(location.search.substring(1)) + location.hash;
document.body.appendChild(frame);
</script></body></html>
"""


def file_url(path, query=None, fragment=None):
    url = "file://" + urllib.parse.quote(os.path.abspath(path))
    if query:
        url += "?" + urllib.parse.quote(query, safe="")
    if fragment:
        url += "#" + urllib.parse.quote(fragment, safe="/~")
    return url


def summary(values):
    return f"best {min(values):7.3f} s   median {statistics.median(values):7.3f} s"


def time_own(report, html, runs):
    """The program's own transform: the helper times each run itself, start-up left out."""
    out = subprocess.run([REPORT_PAGE, report, html, str(runs)], check=True, capture_output=True,
                         text=True).stdout
    return [float(line) for line in out.split()]


def time_xsltproc(report, html, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(["xsltproc", "--nonet", "--output", html, report], check=True)
        times.append(time.perf_counter() - start)
    return times


class Chromium:
    def __init__(self, program, work):
        self.program = program
        self.profile = tempfile.mkdtemp(prefix="chromium-", dir=work)

    def run(self, *args):
        argv = [self.program, "--headless", "--disable-gpu", "--no-sandbox",
                f"--user-data-dir={self.profile}", "--allow-file-access-from-files",
                "--window-size=1300,1000", "--hide-scrollbars"] + list(args)
        start = time.perf_counter()
        proc = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                              timeout=300)
        return time.perf_counter() - start, proc.stdout

    def in_page(self, timing_page, url):
        _, dom = self.run("--dump-dom", file_url(timing_page, url))
        found = re.search(r"RESULT load=(\d+) layout=(\d+) rows=(\d+) height=(\d+) filter=(-?\d+)", dom)
        if not found:
            sys.exit(f"the timing page did not load {url}")
        load, layout, rows, height, filter_ms = (int(v) for v in found.groups())
        return layout / 1000, rows, filter_ms

    def screenshot(self, shot_page, url, fragment, png):
        # Virtual time lets the frame load and scroll to the fragment before the picture.
        self.run("--virtual-time-budget=10000", f"--screenshot={png}",
                 file_url(shot_page, url, fragment))

    def close(self):
        shutil.rmtree(self.profile, ignore_errors=True)


def middle_section(html):
    with open(html, encoding="utf-8") as page:
        ids = re.findall(r'<section class="(?:file|file unit)" id="([^"]+)"', page.read())
    return ids[len(ids) // 2] if ids else None


def main():
    work = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    shots = os.environ.get("SHOTS", "/tmp")
    os.makedirs(work, exist_ok=True)
    reports = {name: os.path.join(work, f"{name}.xml") for name in REPORTS}
    if not all(os.path.exists(r) for r in reports.values()):
        subprocess.run([sys.executable, os.path.join(HERE, "gen_reports.py"), work], check=True)

    pages = {}
    if os.access(REPORT_PAGE, os.X_OK):
        print(f"the programs' own transform ({REPORT_PAGE}), {runs} runs")
        for name, report in reports.items():
            pages[name] = os.path.join(work, f"{name}.html")
            times = time_own(report, pages[name], runs)
            print(f"  {name:9} {os.path.getsize(report) / 1e6:5.1f} MB report -> "
                  f"{os.path.getsize(pages[name]) / 1e6:5.1f} MB page   {summary(times)}")
    else:
        print(f"{REPORT_PAGE}: not built (cmake --build --preset release), the own transform's "
              "times are left out")
    print(f"xsltproc, {runs} runs")
    for name, report in reports.items():
        pages[name] = os.path.join(work, f"{name}.html")
        times = time_xsltproc(report, pages[name], runs)
        print(f"  {name:9} {os.path.getsize(report) / 1e6:5.1f} MB report -> "
              f"{os.path.getsize(pages[name]) / 1e6:5.1f} MB page   {summary(times)}")

    program = os.environ.get("CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not program:
        print("chromium: not found, the render times are left out")
        return
    chromium = Chromium(program, work)
    timing_page = os.path.join(work, "timing.html")
    shot_page = os.path.join(work, "shot.html")
    with open(timing_page, "w") as f:
        f.write(TIMING_PAGE)
    with open(shot_page, "w") as f:
        f.write(SHOT_PAGE)
    try:
        version = subprocess.run([program, "--version"], capture_output=True, text=True).stdout.strip()
        print(f"\n{version}, headless, 1300 x 1000, {runs} runs: in the page (to the load event "
              "and layout), and the wall time of a run with a screenshot less an empty page's")
        blank = [chromium.run(f"--screenshot={os.path.join(work, 'blank.png')}", "about:blank")[0]
                 for _ in range(runs)]
        print(f"  {'empty page, wall':37} {summary(blank)}")
        for name in REPORTS:
            for kind, path in (("report (XML, browser XSLT)", reports[name]),
                               ("page (xsltproc's HTML)", pages[name])):
                url = file_url(path)
                measured = [chromium.in_page(timing_page, url) for _ in range(runs)]
                rows = measured[0][1]
                print(f"  {name:8} {kind:28} {summary([m[0] for m in measured])}   {rows} rows")
                walls = [chromium.run(f"--screenshot={os.path.join(work, 'wall.png')}", url)[0]
                         - min(blank) for _ in range(runs)]
                print(f"  {'':8} {'  wall, less the empty page':28} {summary(walls)}")
            filter_ms = [m[2] for m in measured if m[2] >= 0]
            if filter_ms:
                print(f"  {name:8} {'filter by a type, first use':28} best {min(filter_ms) / 1000:7.3f} s")
            middle = middle_section(pages[name])
            for where, fragment in (("top", None), ("middle", middle)):
                png = os.path.join(shots, f"{name}-report-{where}.png")
                chromium.screenshot(shot_page, file_url(pages[name]), fragment, png)
                print(f"  screenshot: {png}" + (f" (#{fragment})" if fragment else ""))
    finally:
        chromium.close()


if __name__ == "__main__":
    main()
