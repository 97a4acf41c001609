#!/usr/bin/env python3
"""Times Orvex's whole-set check (ALLTOPICS=TRUE) against the floor (skelder-hh decompiling each
CHM of the set plus cat of every decompiled file), in the same run, and scores its findings
against the faults planted by bench/helpset_tree.py. At 1,000 topics it also runs linkchecker on
the decompiled tree, with anchor checking on.

Each set is made once into WORK/tree-N (rebuilt when the generator changes): compiled with
chmcmd as cmake/compile_chm.sh does, decompiled again to make sure chmcmd packed every file
unchanged, and checked by an independent parse (Python's html.parser) that must find exactly
the planted faults, so that the ground truth is known to be right before Orvex is scored.

Times are the fastest of a few rounds in which the commands take turns; peak memory is the
largest resident size of the program or any process it waited for (GNU time).

usage: wholeset.py BUILD_BIN WORKDIR [TOPICS ...] [--titles] [--rounds R] [--seed S]
       (default 1000 20000; --titles adds a run with the title check, NAMECHECK=TRUE)
"""
import argparse
import csv
import hashlib
import html
import json
import os
import posixpath
import re
import shutil
import subprocess
import sys
import time
import urllib.parse
import xml.etree.ElementTree as ET
from html.parser import HTMLParser

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.dirname(HERE)
REPO = os.path.dirname(BENCH)
sys.path.insert(0, BENCH)
from benchlib import LCL_CHM, timed  # noqa: E402

GENERATOR = os.path.join(BENCH, "helpset_tree.py")
COMPILE = os.path.join(REPO, "cmake", "compile_chm.sh")
PROJECTS = ("Guide", "Ref")
TARGET_RATIO = 2.0
TARGET_PEAK_BYTES = 96_000_000
# Within this of `7zz x` of the same CHM files: on this machine's kind (15 cores), on two cores.
SEVEN_ZIP_TARGETS = {15: 1.0, 2: 2.0}
LCL_PEAK_BYTES = 128_000_000
SHOW = 12  # findings listed per list; all of them go to a file beside the report


# ---------------------------------------------------------------------------------------------
# The set

def build_set(work, topics, hh, seed):
    """WORK/tree-N: the projects, the CHMs alone in chm/, the ground truth and two checks of
    the set (packing and the independent parse), made once per generator version."""
    base = os.path.join(work, f"tree-{topics}")
    src = os.path.join(base, "src")
    chm_dir = os.path.join(base, "chm")

    def digest_of(paths, extra):
        digest = hashlib.sha256(extra.encode())
        for path in paths:
            digest.update(open(path, "rb").read())
        return digest.hexdigest()

    made = digest_of((GENERATOR, COMPILE), f"{topics} {seed}")
    checked = digest_of((os.path.abspath(__file__),), made)
    stamp, notes_stamp = os.path.join(base, "stamp"), os.path.join(base, "notes.stamp")
    if not (os.path.exists(stamp) and open(stamp).read() == made):
        shutil.rmtree(base, ignore_errors=True)
        os.makedirs(chm_dir)
        subprocess.run([sys.executable, GENERATOR, str(topics), src, "--titles",
                        "--seed", str(seed)], check=True, stdout=subprocess.DEVNULL)
        start = time.perf_counter()
        for name in PROJECTS:
            subprocess.run(["sh", COMPILE, "chmcmd", os.path.join(src, name), f"{name}.hhp",
                            os.path.join(chm_dir, f"{name}.chm")], check=True,
                           stdout=subprocess.DEVNULL)
        with open(os.path.join(base, "compile.txt"), "w") as f:
            f.write(f"chmcmd compiled both projects in {time.perf_counter() - start:.1f} s\n")
        # linkchecker drops to user nobody when started as root: the tree must be readable.
        subprocess.run(["chmod", "-R", "a+rX", base], check=True)
        with open(stamp, "w") as f:
            f.write(made)
    if not (os.path.exists(notes_stamp) and open(notes_stamp).read() == checked):
        notes = [open(os.path.join(base, "compile.txt")).read().strip()]
        notes.append(packing_check(base, src, chm_dir, hh))
        truth = read_truth(src)
        for titles in (False, True):
            found = reference_check(src, titles)
            s = score(found, truth, titles)
            notes.append(f"independent parse of the set{' with titles' if titles else ''}: "
                         + s.summary())
            if not titles:
                cut = reference_check.only_by_reference
                notes.append("every topic a reference reaches is also reached from the default "
                             "topic, contents or index" if not cut else
                             f"{len(cut)} topics reached only from unreached ones: {cut[:5]}")
            notes += ["    " + line for line in s.listing(SHOW)]
        with open(os.path.join(base, "notes.txt"), "w") as f:
            f.write("\n".join(notes) + "\n")
        with open(notes_stamp, "w") as f:
            f.write(checked)
    return {"base": base, "src": src, "chm_dir": chm_dir,
            "chms": [os.path.join(chm_dir, f"{n}.chm") for n in PROJECTS],
            "vorn": os.path.join(src, "vorn.ini"), "truth": read_truth(src),
            "shape": json.load(open(os.path.join(src, "shape.json"))),
            "notes": open(os.path.join(base, "notes.txt")).read().splitlines()}


def read_truth(src):
    with open(os.path.join(src, "truth.tsv"), encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def packing_check(base, src, chm_dir, hh):
    """Decompiles each CHM and compares it with its project: every file there, byte for byte."""
    out = []
    for name in PROJECTS:
        dest = os.path.join(base, "packed", name)
        shutil.rmtree(dest, ignore_errors=True)
        os.makedirs(dest)
        subprocess.run([hh, "-decompile", dest, os.path.join(chm_dir, f"{name}.chm")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        project = os.path.join(src, name)
        want = {os.path.relpath(os.path.join(d, f), project)
                for d, _, fs in os.walk(project) for f in fs} - {f"{name}.hhp"}
        got = {os.path.relpath(os.path.join(d, f), dest)
               for d, _, fs in os.walk(dest) for f in fs} - {"_#_README_#_"}
        differ = [p for p in sorted(want & got)
                  if open(os.path.join(project, p), "rb").read()
                  != open(os.path.join(dest, p), "rb").read()]
        if want == got and not differ:
            kinds = {}
            for p in want:
                ext = os.path.splitext(p)[1].lower() or p
                kinds[ext] = kinds.get(ext, 0) + 1
            out.append(f"{name}.chm holds all {len(want)} files unchanged ("
                       + ", ".join(f"{v} {k}" for k, v in sorted(kinds.items())) + ")")
        else:
            out.append(f"{name}.chm: NOT packed as listed: missing {sorted(want - got)[:5]}, "
                       f"extra {sorted(got - want)[:5]}, changed {differ[:5]}")
        shutil.rmtree(dest)
    shutil.rmtree(os.path.join(base, "packed"), ignore_errors=True)
    return "chmcmd packing: " + "; ".join(out)


# ---------------------------------------------------------------------------------------------
# Findings: one dict each, {"project", "file", "type", fields...}

def read_report(path):
    """Orvex's report, read leniently: UTF-16 or UTF-8, and by pattern when it is not
    well-formed XML. Returns (findings, remarks)."""
    raw = open(path, "rb").read()
    if raw[:2] in (b"\xff\xfe", b"\xfe\xff"):
        text = raw.decode("utf-16")
    elif raw[:3] == b"\xef\xbb\xbf":
        text = raw[3:].decode("utf-8", "replace")
    elif len(raw) > 1 and raw[1:2] == b"\x00":
        text = raw.decode("utf-16-le", "replace")
    else:
        text = raw.decode("utf-8", "replace")
    text = re.sub(r"^\s*<\?xml[^>]*\?>", "", text)
    findings, remarks = [], []
    try:
        root = ET.fromstring(text)
    except ET.ParseError:
        return read_report_by_pattern(text)
    for report in root.iter("Report"):
        for child in report:
            remarks.append(" ".join("".join(child.itertext()).split()))
    for project in root.iter("Project"):
        pname = project.get("Name", "")
        for f in project.iter("File"):
            for e in f.iter("Error"):
                item = {"project": pname, "file": f.get("Name", ""), "type": e.get("Type", "")}
                item.update({k: v for k, v in e.attrib.items() if k != "Type"})
                for child in e:
                    item[child.tag] = (child.text or "").strip()
                findings.append(item)
    return findings, remarks


def read_report_by_pattern(text):
    findings, remarks = [], ["(the report is not well-formed XML; read by pattern)"]
    project = file = ""
    for m in re.finditer(r'<Project\b[^>]*\bName="([^"]*)"|<File\b[^>]*\bName="([^"]*)"'
                         r'|<Error\b[^>]*\bType="([^"]*)"[^>]*>(.*?)</Error>', text, re.S):
        if m.group(1) is not None:
            project = html.unescape(m.group(1))
        elif m.group(2) is not None:
            file = html.unescape(m.group(2))
        else:
            item = {"project": project, "file": file, "type": m.group(3)}
            for k, v in re.findall(r"<(\w+)>(.*?)</\1>", m.group(4), re.S):
                item[k] = html.unescape(v).strip()
            findings.append(item)
    return findings, remarks


def norm_path(p):
    return urllib.parse.unquote(p.replace("\\", "/")).lstrip("/").upper()


def finding_key(item):
    """What tells a finding apart: its CHM, its file, its type and a token of its own."""
    kind = item.get("type", "")
    project, file = item.get("project", "").upper(), norm_path(item.get("file", ""))
    if kind in ("BrokenLink", "LinkMismatch"):
        token = item.get("LinkText", "")
    elif kind == "MissingFile":
        token = posixpath.basename(norm_path(item.get("TargetFile", "")))
    elif kind == "BrokenEntry":
        token = item.get("EntryName", "")
    elif kind == "UnreferencedTopic":
        token = file
    else:
        token = json.dumps(item, sort_keys=True)
    return (project, file, kind, " ".join(token.split()).upper())


def planted_findings(truth, titles):
    out = []
    for row in truth:
        if row["kind"] == "title_mismatch" and not titles:
            continue
        item = {"project": row["chm"], "file": row["file"], "type": row["type"],
                "TargetFile": row["target_file"], "_kind": row["kind"], "_href": row["href"]}
        if row["type"] != "UnreferencedTopic":
            item["TargetProject"] = row["target_project"]
            item["Line"] = row["line"]
        if row["type"] in ("BrokenLink", "LinkMismatch"):
            item["LinkText"] = row["text"]
        if row["type"] == "BrokenLink":
            item["Anchor"] = row["anchor"]
        if row["type"] == "LinkMismatch":
            item["TargetHeading"] = row["heading"]
        if row["type"] == "MissingFile":
            item["Element"] = row["element"]
        if row["type"] == "BrokenEntry":
            item["EntryName"] = row["entry_name"]
            item["Anchor"] = row["anchor"]
        out.append(item)
    return out


DETAILS = ("TargetFile", "TargetProject", "Anchor", "Element", "TargetHeading", "Line")


def detail_differences(want, got):
    """The fields of a found fault that the report gives otherwise than the ground truth."""
    out = []
    for field in DETAILS:
        if field not in want or want[field] in ("", "*") and field in ("TargetFile", "Line"):
            continue
        w = want[field]
        if field not in got:
            if w:
                out.append(f"{field} absent (want {w!r})")
            continue
        g = got[field]
        if field == "TargetFile":
            same = norm_path(w) == norm_path(g)
        elif field == "Line":
            same = g.strip() == str(w)
        elif field in ("Anchor",):
            same = w.lower() == g.lstrip("#").lower()
        elif field == "Element":
            same = " ".join(w.lower().split()) == " ".join(g.lower().split())
        else:
            same = w.upper() == g.strip().upper()
        if not same:
            out.append(f"{field} {g!r} (want {w!r})")
    return out


class Score:
    def __init__(self, found, missing, extra, details):
        self.found, self.missing, self.extra, self.details = found, missing, extra, details

    @property
    def total(self):
        return len(self.found) + len(self.missing)

    def summary(self):
        text = (f"{len(self.found)}/{self.total} planted found, {len(self.missing)} missing, "
                f"{len(self.extra)} else reported")
        if self.details:
            text += f", {len(self.details)} found with other details"
        return text

    def listing(self, limit):
        lines = []
        for title, items in (("missing", self.missing), ("else reported", self.extra),
                             ("found with other details", self.details)):
            if not items:
                continue
            kinds = {}
            for it in items:
                k = it[0].get("_kind") or it[0].get("type")
                kinds[k] = kinds.get(k, 0) + 1
            lines.append(f"{title} ({len(items)}: "
                         + ", ".join(f"{v} {k}" for k, v in sorted(kinds.items())) + "):")
            for it in items[:limit]:
                lines.append("  " + describe(*it))
            if len(items) > limit:
                lines.append(f"  ... {len(items) - limit} more")
        return lines


def describe(item, note=None):
    fields = " ".join(f"{k}={item[k]!r}" for k in
                      ("LinkText", "EntryName", "Element", "TargetFile", "Anchor",
                       "TargetProject", "TargetHeading", "Line") if item.get(k))
    href = f" href={item['_href']!r}" if item.get("_href") else ""
    text = f"{item.get('project')} {item.get('file')} {item.get('type')}: {fields}{href}"
    return text + (f"  [{note}]" if note else "")


def score(findings, truth, titles):
    planted = planted_findings(truth, titles)
    by_key = {}
    for p in planted:
        by_key[finding_key(p)] = p
    claimed, found, extra, details = set(), [], [], []
    for item in findings:
        key = finding_key(item)
        want = by_key.get(key)
        if want is None:
            extra.append((item, None))
        elif key in claimed:
            extra.append((item, "reported again"))
        else:
            claimed.add(key)
            found.append(want)
            diff = detail_differences(want, item)
            if diff:
                details.append((want, "; ".join(diff)))
    missing = [(p, None) for p in planted if finding_key(p) not in claimed]
    return Score(found, missing, extra, details)


# ---------------------------------------------------------------------------------------------
# The independent parse: what a correct whole-set check reports on the source projects

LONG_FORM = re.compile(r"^(?:ms-its:|mk:@msitstore:|its:)?([^:/\\]+\.chm)::(.*)$", re.I)
SCHEME = re.compile(r"^[a-z][a-z0-9+.\-]*:", re.I)
ELEMENTS = {("a", "href"), ("area", "href"), ("img", "src"), ("link", "href"),
            ("script", "src"), ("frame", "src"), ("iframe", "src")}


class TopicParser(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.refs, self.anchors, self.base, self.heading = [], set(), None, None
        self._text, self._heading = None, None

    def handle_starttag(self, tag, attrs):
        a = {k: (v or "") for k, v in attrs}
        if "id" in a:
            self.anchors.add(a["id"].lower())
        if tag == "a" and "name" in a:
            self.anchors.add(a["name"].lower())
        if tag == "base" and "href" in a and self.base is None:
            self.base = a["href"]
        if self.heading is None and self._heading is None and re.fullmatch(r"h[1-6]", tag):
            self._heading = []
        for attr in ("href", "src"):
            if (tag, attr) in ELEMENTS and attr in a:
                ref = {"element": f"{tag} {attr}", "value": a[attr], "line": self.getpos()[0]}
                self.refs.append(ref)
                if tag == "a":
                    self._text = (ref, [])

    def handle_endtag(self, tag):
        if tag == "a" and self._text:
            ref, parts = self._text
            ref["text"] = " ".join("".join(parts).split())
            self._text = None
        if self._heading is not None and re.fullmatch(r"h[1-6]", tag):
            self.heading = " ".join("".join(self._heading).split())
            self._heading = None

    def handle_data(self, data):
        if self._text:
            self._text[1].append(data)
        if self._heading is not None:
            self._heading.append(data)


class SitemapParser(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.entries, self._cur = [], None

    def handle_starttag(self, tag, attrs):
        a = {k: (v or "") for k, v in attrs}
        if tag == "object":
            self._cur = {"name": "", "local": None, "line": self.getpos()[0]}
        elif tag == "param" and self._cur is not None:
            if a.get("name", "").lower() == "name" and not self._cur["name"]:
                self._cur["name"] = a.get("value", "")
            elif a.get("name", "").lower() == "local":
                self._cur["local"] = a.get("value", "")
                self._cur["line"] = self.getpos()[0]

    def handle_endtag(self, tag):
        if tag == "object" and self._cur is not None:
            if self._cur["local"] is not None:
                self.entries.append(self._cur)
            self._cur = None


def resolve(value, chm, folder, base):
    """(chm, path from its root or None when above the root, anchor) of a reference, or None
    for a web, mail or script address."""
    value = html.unescape(value).strip()
    m = LONG_FORM.match(value)
    if m:
        chm, value, folder, base = m.group(1), m.group(2), "", None
    elif SCHEME.match(value):
        return None
    value, _, anchor = value.partition("#")
    value = value.partition("?")[0]
    value = urllib.parse.unquote(value).replace("\\", "/")
    if value.startswith("/"):
        start, value = "", value.lstrip("/")
    elif base is not None:
        start = base
    else:
        start = folder
    if value == "":
        return chm, None if start is None else "", anchor
    parts = [p for p in start.split("/") if p] if start else []
    for piece in value.split("/"):
        if piece in ("", "."):
            continue
        if piece == "..":
            if not parts:
                return chm, None, anchor
            parts.pop()
        else:
            parts.append(piece)
    return chm, "/".join(parts), anchor


def compared_heading(path, heading):
    name = posixpath.basename(path)
    stem = name.split(".")[0]
    if name.startswith("T") and stem.count("_") < 2 and heading.endswith(" Table"):
        return heading[:-len(" Table")]
    return heading


def reference_check(src, titles):
    """Every planted kind of fault, worked out from the source projects alone."""
    chms = {}
    for name in PROJECTS:
        root = os.path.join(src, name)
        files = {}
        for d, _, fs in os.walk(root):
            for f in fs:
                rel = os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")
                if rel != f"{name}.hhp":
                    files[rel.lower()] = rel
        options = {}
        for line in open(os.path.join(root, f"{name}.hhp"), encoding="utf-8"):
            k, sep, v = line.strip().partition("=")
            if sep:
                options[k] = v
        chms[f"{name}.chm".lower()] = {"name": f"{name}.chm", "root": root, "files": files,
                                       "options": options, "topics": {}}
    for c in chms.values():
        for low, rel in c["files"].items():
            if low.split(".")[-1] in ("htm", "html"):
                p = TopicParser()
                p.feed(open(os.path.join(c["root"], rel), encoding="utf-8").read())
                p.close()
                c["topics"][low] = p
    findings, reached, roots, edges = [], set(), set(), {}

    def add(chm, file, kind, **fields):
        findings.append({"project": chm["name"], "file": file, "type": kind, **fields})

    def look(chm_name, path, anchor):
        """(chm, file's path as stored or None, anchor found)"""
        target = chms.get(chm_name.lower())
        if target is None or path is None:
            return target, None, False
        stored = target["files"].get(path.lower())
        topic = target["topics"].get(path.lower())
        ok = not anchor or (topic is not None and anchor.lower() in topic.anchors)
        return target, stored, ok

    for c in chms.values():
        for low, p in c["topics"].items():
            path = c["files"][low]
            folder = posixpath.dirname(path)
            base = None
            if p.base is not None:
                b = resolve(p.base, c["name"], folder, None)
                base = b[1] if b else None
            for ref in p.refs:
                r = resolve(ref["value"], c["name"], folder, base)
                if r is None:
                    continue
                chm_name, target_path, anchor = r
                if target_path == "" and not anchor:
                    continue
                if target_path == "":
                    target_path = path if base is None else base
                target, stored, ok = look(chm_name, target_path, anchor)
                tname = target["name"] if target else chm_name
                if ref["element"] in ("a href", "area href"):
                    if stored is None:
                        add(c, path, "BrokenLink", LinkText=ref.get("text", ""),
                            TargetFile=target_path or "", TargetProject=tname, Anchor="",
                            Line=str(ref["line"]))
                    elif not ok:
                        add(c, path, "BrokenLink", LinkText=ref.get("text", ""),
                            TargetFile=stored, TargetProject=tname, Anchor=anchor,
                            Line=str(ref["line"]))
                    if stored is not None:
                        if (target["name"], stored.lower()) != (c["name"], low):
                            reached.add((target["name"], stored.lower()))
                            edges.setdefault((c["name"], low), []).append(
                                (target["name"], stored.lower()))
                        tp = target["topics"].get(stored.lower())
                        if (titles and ok and ref["element"] == "a href" and tp is not None
                                and (target["name"], stored.lower()) != (c["name"], low)
                                and ref.get("text", "").upper()
                                != compared_heading(stored, tp.heading or "").upper()):
                            add(c, path, "LinkMismatch", TargetFile=stored,
                                LinkText=ref.get("text", ""),
                                TargetHeading=compared_heading(stored, tp.heading or ""),
                                TargetProject=tname, Line=str(ref["line"]))
                elif stored is None:
                    add(c, path, "MissingFile", Element=ref["element"],
                        TargetFile=target_path or "", TargetProject=tname, Line=str(ref["line"]))
                elif ref["element"] in ("frame src", "iframe src"):
                    reached.add((target["name"], stored.lower()))
                    edges.setdefault((c["name"], low), []).append((target["name"], stored.lower()))
        for key in ("Contents file", "Index file"):
            sitemap = c["options"].get(key)
            if not sitemap:
                continue
            sp = SitemapParser()
            sp.feed(open(os.path.join(c["root"], sitemap), encoding="utf-8").read())
            sp.close()
            for e in sp.entries:
                r = resolve(e["local"], c["name"], "", None)
                if r is None:
                    continue
                target, stored, ok = look(r[0], r[1], r[2])
                tname = target["name"] if target else r[0]
                if stored is None or not ok:
                    add(c, sitemap.upper(), "BrokenEntry", EntryName=e["name"],
                        TargetFile=stored or r[1] or "", TargetProject=tname,
                        Anchor="" if stored is None else r[2], Line=str(e["line"]))
                else:
                    reached.add((target["name"], stored.lower()))
                    roots.add((target["name"], stored.lower()))
        default = c["options"].get("Default topic", "")
        if default:
            target, stored, ok = look(c["name"], default, "")
            if stored is None:
                add(c, "#SYSTEM", "BrokenEntry", EntryName="Default topic", TargetFile=default,
                    TargetProject=c["name"])
            else:
                reached.add((c["name"], stored.lower()))
                roots.add((c["name"], stored.lower()))
    # Reached by a reference but not from the default topic, contents or index along references:
    # a set where these differ would leave open what "unreferenced" means.
    seen, todo = set(roots), list(roots)
    while todo:
        for nxt in edges.get(todo.pop(), []):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    reference_check.only_by_reference = sorted(
        f"{n} {chms[n.lower()]['files'][k]}" for n, k in reached - seen
        if k in chms[n.lower()]["topics"])
    for c in chms.values():
        for low in c["topics"]:
            if (c["name"], low) not in reached:
                add(c, c["files"][low], "UnreferencedTopic", TargetFile=c["files"][low])
    return findings


# ---------------------------------------------------------------------------------------------
# Timing

def best_of_rounds(commands, rounds):
    """Each command's fastest of the rounds, the commands taking turns within a round, so that
    a busy spell of the machine weighs on all of them alike; with its largest peak memory and
    its last exit status. commands: (argv, env, before, log)."""
    times = [[] for _ in commands]
    peaks = [0.0] * len(commands)
    codes = [None] * len(commands)
    for _ in range(rounds):
        for i, (argv, env, before, log) in enumerate(commands):
            if before:
                before()
            with open(log or os.devnull, "wb") as err:
                t, rss, rc = timed(argv, stdout=subprocess.DEVNULL, stderr=err, env=env)
            times[i].append(t)
            peaks[i] = max(peaks[i], rss)
            codes[i] = rc
    return [(min(t), peak, rc) for t, peak, rc in zip(times, peaks, codes)]


def targets(ratio, peak_mib, s):
    marks = [f"ratio {ratio:.2f} {'<=' if ratio <= TARGET_RATIO else '>'} {TARGET_RATIO:g}"
             f" {'ok' if ratio <= TARGET_RATIO else 'MISSED'}",
             f"peak {peak_mib:.1f} MiB {'<' if peak_mib * 2**20 < TARGET_PEAK_BYTES else '>='} "
             f"96 MB {'ok' if peak_mib * 2**20 < TARGET_PEAK_BYTES else 'MISSED'}",
             f"planted found {len(s.found)}/{s.total} {'ok' if not s.missing else 'MISSED'}",
             f"else reported {len(s.extra)} {'ok' if not s.extra else 'MISSED'}"]
    return "targets: " + " | ".join(marks)


# ---------------------------------------------------------------------------------------------
# linkchecker

LINKCHECKER_KINDS = ("broken_target", "above_root", "broken_anchor", "missing_file")
LINKCHECKER_RC = """[checking]
threads=4
[filtering]
checkextern=0
[AnchorCheck]
"""


def run_linkchecker(work_set, hh, floor_s, topics):
    """linkchecker on the decompiled tree (both CHMs side by side), anchors checked."""
    if not shutil.which("linkchecker"):
        print("  linkchecker: not installed (apt-get install linkchecker); skipped")
        return
    base = work_set["base"]
    tree = os.path.join(base, "linkchecker-tree")
    shutil.rmtree(tree, ignore_errors=True)
    for chm in work_set["chms"]:
        dest = os.path.join(tree, os.path.splitext(os.path.basename(chm))[0])
        os.makedirs(dest)
        subprocess.run([hh, "-decompile", dest, chm], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    config = os.path.join(base, "linkcheckerrc")
    with open(config, "w") as f:
        f.write(LINKCHECKER_RC)
    subprocess.run(["chmod", "-R", "a+rX", tree, config], check=True)
    argv = ["linkchecker", "--no-status", "-f", config, "-o", "csv", f"file://{tree}/"]
    start = time.perf_counter()
    try:
        proc = subprocess.run(argv, capture_output=True, text=True, timeout=3600)
    except (OSError, subprocess.TimeoutExpired) as e:
        print(f"  linkchecker: not run ({e})")
        return
    elapsed = time.perf_counter() - start
    with open(os.path.join(base, "linkchecker.csv"), "w") as f:
        f.write(proc.stdout)
    rows = [r for r in csv.reader((line for line in proc.stdout.splitlines()
                                   if not line.startswith("#")), delimiter=";")]
    if not rows:
        print(f"  linkchecker: no output (exit {proc.returncode}): {proc.stderr[-300:]}")
        return
    header, records = rows[0], [dict(zip(rows[0], r)) for r in rows[1:]]
    prefix = f"file://{tree}/"
    planted = {}
    for row in work_set["truth"]:
        if row["kind"] in LINKCHECKER_KINDS:
            planted[(row["chm"].upper(), row["file"].upper(), row["href"])] = row
    found, extra, other_warnings = set(), [], 0
    for r in records:
        anchor_warning = "Anchor `" in r.get("warningstring", "")
        if r.get("valid") == "True" and not anchor_warning:
            other_warnings += 1
            continue
        # The page holding the link, less the anchor it was first reached by.
        parent = urllib.parse.unquote(r.get("parentname", "").partition("#")[0])
        rel = parent[len(prefix):] if parent.startswith(prefix) else parent
        chm, _, file = rel.partition("/")
        key = (f"{chm}.chm".upper(), file.upper(), r.get("urlname", ""))
        if key in planted:
            found.add(key)
        else:
            extra.append(r)
    categories = {}
    for r in extra:
        categories.setdefault(linkchecker_category(r, tree), []).append(r)
    print(f"{topics:>7} {'linkchecker':>22} "
          f"{elapsed:>8.3f} {elapsed / floor_s:>6.0f}  {'-':>8}  {len(found)}/{len(planted)} "
          f"planted found of those it can check, {len(planted) - len(found)} missing, "
          f"{len(extra)} else reported (exit {proc.returncode}; one run)")
    print("      checks the topics' references inside each CHM only: it cannot follow long-form "
          "links into another CHM (ms-its:, mk:@MSITStore:, its:, Name.chm::/), nor read "
          "contents or index entries, the default topic or find unreferenced topics, so "
          + ", ".join(k for k in ("ref_target", "ref_anchor", "entry_target", "entry_anchor",
                                  "default_topic", "unreferenced"))
          + " are left out of its score")
    missing = [row for key, row in planted.items() if key not in found]
    if missing:
        kinds = {}
        for row in missing:
            kinds[row["kind"]] = kinds.get(row["kind"], 0) + 1
        print("      missing (" + ", ".join(f"{v} {k}" for k, v in sorted(kinds.items()))
              + "), by why:")
        why = {}
        for row in missing:
            why.setdefault(linkchecker_miss(row), []).append(row)
        for name, rows in sorted(why.items(), key=lambda kv: -len(kv[1])):
            row = rows[0]
            print(f"        {len(rows):5d} {name}: e.g. {row['href']!r} in {row['chm']} "
                  f"{row['file']} ({row['kind']})")
    if extra:
        print(f"      else reported ({len(extra)}), by what the viewer would do with them:")
        for name, items in sorted(categories.items(), key=lambda kv: -len(kv[1])):
            r = items[0]
            page = urllib.parse.unquote(r.get("parentname", "").partition("#")[0])
            print(f"        {len(items):5d} {name}: e.g. {r.get('urlname')!r} in "
                  f"{page[len(prefix):]}: "
                  f"{(r.get('result') or r.get('warningstring'))[:90]}")
    print(f"      command: {' '.join(argv[:-1])} file://TREE/   (TREE: both CHMs decompiled "
          f"side by side; {other_warnings} other warnings not counted)")
    print("      config: " + LINKCHECKER_RC.strip().replace("\n", " / "))


def linkchecker_miss(row):
    href = row["href"]
    if href.startswith("#"):
        return "same-file #anchor (linkchecker does not check links within the page)"
    if href.startswith("/"):
        return ("root-relative (outside the tree for linkchecker, which leaves it unchecked "
                "as external)")
    return "other"


def linkchecker_category(r, tree):
    url = r.get("urlname", "")
    if "::" in url:
        return "long-form link into a CHM (the viewer resolves it, linkchecker cannot)"
    if url.startswith("/"):
        return "root-relative (from the CHM root in the viewer, from / of the disk here)"
    if "?" in url:
        return "with ?query (the viewer drops it, linkchecker looks for the name with it)"
    tried = r.get("url", "")
    if tried.startswith("file://"):
        path = urllib.parse.unquote(urllib.parse.urlsplit(tried).path)
        if not os.path.exists(path) and exists_ignoring_case(path):
            return "letter case differs from the file (the viewer ignores case, Linux does not)"
    if "Anchor `" in r.get("warningstring", ""):
        return "anchor not found (not planted)"
    return "other"


def exists_ignoring_case(path):
    parts = path.strip("/").split("/")
    cur = "/"
    for p in parts:
        try:
            names = {n.lower(): n for n in os.listdir(cur)}
        except OSError:
            return False
        if p.lower() not in names:
            return False
        cur = os.path.join(cur, names[p.lower()])
    return True


# ---------------------------------------------------------------------------------------------

def topics_checked(remarks, shape):
    """Whether the report's remarks count every topic of each CHM as checked."""
    out = []
    for name, p in shape["projects"].items():
        said = [int(m.group(1).replace(",", "")) for r in remarks
                if r.lower().startswith(name.lower() + ":")
                for m in [re.search(r"([\d,]+) topic files? checked", r)] if m]
        if not said:
            out.append(f"{name}: no count of topics checked")
        else:
            out.append(f"{name}: {said[0]} of {p['topics']} topics checked"
                       + ("" if said[0] == p["topics"] else " (MISSED)"))
    return "; ".join(out)


def describe_set(s):
    shape = s["shape"]
    out = []
    for name, p in shape["projects"].items():
        out.append(f"{name}: {p['topics']} topics ({p['htm_topics']} .htm, {p['table_topics']} "
                   f"T_ tables) in {p['folders']} folders, {p['files']} files ({p['images']} "
                   f"images, {p['stylesheets']} stylesheets, {p['scripts']} scripts), topics "
                   f"{p['topic_bytes_min']}-{p['topic_bytes_max']} bytes (mean "
                   f"{p['topic_bytes_mean']}), {p['contents_entries']} contents and "
                   f"{p['index_entries']} index entries, default topic {p['default_topic']}")
    refs = shape["references"]
    out.append(f"references: {sum(refs.values())} (" + ", ".join(
        f"{v} {k}" for k, v in sorted(refs.items())) + f"), {shape['decoys']} links inside "
        "comments or script strings (not references)")
    out.append("planted: " + ", ".join(f"{v} {k}" for k, v in sorted(shape["faults"].items())))
    return out


def seven_zip(dest, chms):
    """The command that unpacks each (name, CHM) with `7zz x` into a fresh folder of dest."""
    def fresh():
        shutil.rmtree(dest, ignore_errors=True)
        for name, _ in chms:
            os.makedirs(os.path.join(dest, name))
    argv = ["sh", "-c", " && ".join(f'7zz x -y "-o{dest}/{name}" "{chm}" > /dev/null'
                                    for name, chm in chms)]
    return (argv, None, fresh, None)


def seven_zip_target(ratio):
    cores = len(os.sched_getaffinity(0))
    target = SEVEN_ZIP_TARGETS.get(cores)
    if target is None:
        return f"against 7zz x: {ratio:.2f} (no target set for {cores} cores)"
    return (f"against 7zz x: {ratio:.2f} {'<=' if ratio <= target else '>'} {target:g} "
            f"{'ok' if ratio <= target else 'MISSED'} (target on {cores} cores)")


def lcl_case(work, orvex, env, rounds):
    """The whole-set check of Debian's lcl.chm, end to end, against `7zz x lcl.chm` alone."""
    if not os.path.exists(LCL_CHM):
        print(f"\nlcl.chm: {LCL_CHM} is not installed (apt-get install lazarus-doc-2.2); skipped")
        return
    base = os.path.join(work, "lcl")
    chm_dir = os.path.join(base, "chm")
    os.makedirs(chm_dir, exist_ok=True)
    chm = os.path.join(chm_dir, "lcl.chm")
    if not os.path.exists(chm) or os.path.getsize(chm) != os.path.getsize(LCL_CHM):
        shutil.copyfile(LCL_CHM, chm)
    vorn = os.path.join(base, "vorn.ini")
    with open(vorn, "w") as f:
        f.write("[TABLE]\nHeading=\"<table> Table\"\n")
    report = os.path.join(base, "report.xml")
    commands = [seven_zip(os.path.join(base, "7zz"), [("lcl", chm)]),
                ([orvex, f"CHMDIR={chm_dir}", f"REPORTFILE={report}", f"VORNFILE={vorn}",
                  "ALLTOPICS=TRUE"], env, None, report + ".log")]
    rounds = max(1, min(rounds, 5))
    seven_run, check = best_of_rounds(commands, rounds)
    found, _ = read_report(report) if os.path.exists(report) else ([], [])
    print(f"\nlcl.chm ({os.path.getsize(chm) / 2**20:.1f} MiB, Debian's lazarus-doc-2.2), "
          f"fastest of {rounds} rounds:")
    print(f"{'':>7} {'7zz x lcl.chm':>22} {seven_run[0]:>8.3f} {1:>6.2f} {seven_run[1]:>9.1f}")
    print(f"{'':>7} {'orvex ALLTOPICS':>22} {check[0]:>8.3f} {check[0] / seven_run[0]:>6.2f} "
          f"{check[1]:>9.1f}  {len(found)} findings (exit {check[2]})")
    peak_ok = check[1] * 2**20 < LCL_PEAK_BYTES
    print(f"{'':>9}{seven_zip_target(check[0] / seven_run[0])} | peak {check[1]:.1f} MiB "
          f"{'ok' if peak_ok else 'MISSED'} (under 128 MB)")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("work")
    ap.add_argument("topics", nargs="*", type=int)
    ap.add_argument("--titles", action="store_true",
                    help="also run the whole-set check with the title check (NAMECHECK=TRUE)")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--seed", type=int, default=11)
    ap.add_argument("--no-lcl", dest="lcl", action="store_false",
                    help="leave out the case of Debian's lcl.chm")
    args = ap.parse_args()
    work = os.path.abspath(args.work)
    sizes = args.topics or [1000, 20000]
    hh = os.path.join(args.bin_dir, "skelder-hh")
    orvex = os.path.join(args.bin_dir, "orvex")
    env = dict(os.environ, SKELDER_EVENT_LOG="stderr",
               XDG_CONFIG_HOME=os.path.join(work, "config-wholeset"))
    print("whole-set check (ALLTOPICS=TRUE): every topic of every CHM, contents and index "
          "entries, the default topic, unreferenced topics; the set from bench/helpset_tree.py")
    print(f"cores this run may use: {len(os.sched_getaffinity(0))}; targets: within "
          f"{TARGET_RATIO:g} times the floor, peak memory under 96 MB, every planted fault "
          "found, nothing else reported")
    for topics in sizes:
        s = build_set(work, topics, hh, args.seed)
        print(f"\nset of {topics} topics ({s['base']}):")
        for line in describe_set(s) + s["notes"]:
            print("  " + line)
        dest = os.path.join(s["base"], "floor")

        def fresh():
            shutil.rmtree(dest, ignore_errors=True)
            for name in PROJECTS:
                os.makedirs(os.path.join(dest, name))

        floor_argv = ["sh", "-c", " && ".join(
            f'"{hh}" -decompile "{dest}/{name}" "{chm}"' for name, chm in zip(PROJECTS, s["chms"]))
            + f' && find "{dest}" -type f -exec cat {{}} + > /dev/null']
        seven_dest = os.path.join(s["base"], "7zz")
        seven = seven_zip(seven_dest, list(zip(PROJECTS, s["chms"])))
        modes = [False, True] if args.titles else [False]
        reports = [os.path.join(s["base"], f"report{'-titles' if t else ''}.xml") for t in modes]
        commands = [(floor_argv, None, fresh, None), seven]
        for titles, report in zip(modes, reports):
            argv = [orvex, f"CHMDIR={s['chm_dir']}", f"REPORTFILE={report}",
                    f"VORNFILE={s['vorn']}", "ALLTOPICS=TRUE"]
            if titles:
                argv.append("NAMECHECK=TRUE")
            commands.append((argv, env, None, report + ".log"))
        rounds = args.rounds if topics <= 5000 else max(1, min(args.rounds, 3))
        runs = best_of_rounds(commands, rounds)
        floor, seven_run = runs[0], runs[1]
        print(f"\n{'topics':>7} {'what':>22} {'seconds':>8} {'ratio':>6} {'peak MiB':>9}  "
              f"findings   (fastest of {rounds} rounds)")
        print(f"{topics:>7} {'floor':>22} {floor[0]:>8.3f} {1:>6.2f} {floor[1]:>9.1f}"
              f"  (skelder-hh -decompile of {len(s['chms'])} CHMs + cat, exit {floor[2]})")
        print(f"{topics:>7} {'7zz x':>22} {seven_run[0]:>8.3f} {seven_run[0] / floor[0]:>6.2f} "
              f"{seven_run[1]:>9.1f}  (7zz x of the same CHMs into a fresh folder)")
        for titles, report, (t, rss, rc), command in zip(modes, reports, runs[2:], commands[2:]):
            name = "orvex ALLTOPICS+titles" if titles else "orvex ALLTOPICS"
            if not os.path.exists(report):
                tail = open(report + ".log", errors="replace").read()[-400:]
                print(f"{topics:>7} {name:>22} {t:>8.3f} {t / floor[0]:>6.2f} {rss:>9.1f}  "
                      f"no report written (exit {rc}): {tail.strip()}")
                continue
            try:
                got, remarks = read_report(report)
            except (OSError, UnicodeError) as e:
                print(f"{topics:>7} {name:>22} report unreadable: {e}")
                continue
            sc = score(got, s["truth"], titles)
            print(f"{topics:>7} {name:>22} {t:>8.3f} {t / floor[0]:>6.2f} {rss:>9.1f}  "
                  f"{sc.summary()} (exit {rc}, 3 expected)")
            print(f"{'':>9}{targets(t / floor[0], rss, sc)}")
            print(f"{'':>9}{seven_zip_target(t / seven_run[0])}")
            if remarks:
                print(f"{'':>9}report remarks ({len(remarks)}): "
                      + " / ".join(r[:100] for r in remarks[:4]))
                print(f"{'':>9}{topics_checked(remarks, s['shape'])}")
            listing = sc.listing(SHOW)
            for line in listing:
                print(f"{'':>9}{line}")
            if listing:
                full = report + ".score.txt"
                with open(full, "w") as f:
                    f.write("\n".join(sc.listing(10**9)) + "\n")
                print(f"{'':>9}(all of them in {full})")
            print(f"{'':>9}command: {' '.join(command[0])}")
        if topics == min(sizes) and topics <= 1000:
            print(f"{topics:>7} linkchecker on the same set (it takes minutes beyond a thousand "
                  "topics):")
            run_linkchecker(s, hh, floor[0], topics)
    if args.lcl:
        lcl_case(work, orvex, env, args.rounds)


if __name__ == "__main__":
    main()
