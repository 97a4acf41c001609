#!/usr/bin/env python3
"""Makes a help set shaped like the output of documentation tools, for the whole-set link check:
two help projects, a main one of N topics and a smaller reference one, with planted faults and
their ground truth.

usage: helpset_tree.py N OUT [--seed S] [--titles] [--shape folders|sphinx|doxygen]

OUT/Guide/   Guide.hhp, Toc.hhc, Index.hhk, html/**/*.html (a few .htm), css/, images/, js/
OUT/Ref/     Ref.hhp, Toc.hhc, Index.hhk, html/**/*.html, css/, images/, js/   (about N/20 topics)
--shape writes the project files as a documentation tool writes them: "sphinx" (Sphinx's
htmlhelp builder: NAME.hhp with [WINDOWS] and a stop-list file, NAME.hhc and NAME.hhk whose
OBJECTs span several lines), "doxygen" (GENERATE_HTMLHELP: index.hhp naming the compiled file,
index.hhc and index.hhk with ImageNumber params). The topics are the same in every shape.

OUT/truth.tsv   one row per planted fault (outside the compiled folders)
OUT/vorn.ini    the object-name file: "<table> Table"
OUT/shape.json  what the set holds: topics, folders, files, entries, references, faults

Topics are 3 to 6 KB, in about N/200 folders (some two deep, e.g. html/sales/tables/), each with
one <h1>, id= and <a name=> anchors, stylesheets, a script, images and about 20 references:
relative ones mostly, some root-relative, some in another letter case, %20 for names with
spaces, ?query parts, web, mail and javascript addresses, long-form links into the other CHM
(ms-its:, mk:@MSITStore:, its: and the short Name.chm::/path), image maps, and markup a byte
scanner can mistake for links (links inside comments and inside script strings). Every link
shows its target's title, which is its first heading less the VORN template (" Table" for the
T_ table topics). Every topic is reached along a previous/next chain from the default topic,
save the planted unreferenced ones, which nothing names.

Planted faults, each with a token of its own so a finding can be told apart:
  broken_target   a href to a missing file (missing_<uid>.html)        BrokenLink
  above_root      a href that climbs above the CHM root                BrokenLink
  broken_anchor   a href to an existing topic, anchor nf_<uid> absent   BrokenLink
  ref_target      long-form link to a missing file in Ref.chm          BrokenLink
  ref_anchor      long-form link to a Ref.chm topic, anchor absent     BrokenLink
  missing_file    img src / link href / script src to missing_<uid>.*  MissingFile
  entry_target    contents or index entry to a missing file            BrokenEntry
  entry_anchor    contents or index entry, anchor absent               BrokenEntry
  default_topic   Ref.chm's default topic is missing                   BrokenEntry (#SYSTEM)
  unreferenced    a topic nothing reaches                              UnreferencedTopic
  title_mismatch  (--titles) a good link whose text is Wrong<uid>      LinkMismatch
Broken links carry the text Broken<uid>; broken entries the name "Broken entry <uid>".
Deterministic for a given seed.
"""
import argparse
import json
import os
import posixpath
import random
import struct
import zlib

WORDS = ("Posting Sales Orders Customer Vendor Invoice Setup Journal Ledger Entries Payment "
         "Reminder Currency Budget Account Warehouse Shipment Receipt Item Stock Price Discount "
         "Report Batch Dimension Approval Workflow Service Contract Resource Planning Production "
         "Routing Assembly Order Return Credit Memo Bank Reconciliation Fixed Asset Depreciation "
         "Intercompany Consolidation Cost Allocation Cash Flow Forecast Location Bin Picking "
         "Counting Adjustment Currency Exchange Rate Period Closing Audit Archive Import Export "
         "Mapping Permission User Role Profile Calendar Holiday Employee Absence Salary Quote "
         "Blanket Drop Special Purchase Requisition Capacity Machine Center Work Version").split()
# No word starts with T: a file name that does is taken for a table object by its first letter.
assert not [w for w in WORDS if w.startswith("T")]
FILLER = ("the of a to and in is you can for this that on with as are be by or from when "
          "each field value list page window select choose enter open close record line "
          "document default option setting shows uses after before until which also new").split()
AREAS = ("guide howto concepts admin install sales purchasing inventory finance service "
         "manufacturing warehouse projects hr setup reports integration security migration "
         "FAQ ref jobs assembly planning costing crm intercompany banking payroll").split()
SUBS = "api tables forms examples walkthroughs advanced reference tasks".split()
SECTIONS = ("overview details options example remarks see-also procedure fields "
            "prerequisites results notes step1 step2 step3 tips").split()
EXTERNAL = ("https://www.example.com/docs/{w}", "http://example.org/{w}.aspx",
            "mailto:support@example.com", "javascript:window.print()", "javascript:void(0)",
            "ftp://ftp.example.com/pub/{w}.zip", "https://example.net/kb/{w}?lang=en")
LONG_FORMS = ("ms-its:{chm}::/{path}", "mk:@MSITStore:{chm}::/{path}", "its:{chm}::/{path}",
              "{chm}::/{path}")

# Planted-fault rates: per body link, per topic (missing files), per entry.
RATE = {"broken_target": 0.0035, "above_root": 0.0005, "broken_anchor": 0.0035,
        "ref_fault": 0.0012, "title_mismatch": 0.002, "missing_file": 0.02,
        "entry_toc": 0.03, "entry_index": 0.004, "unreferenced": 0.004}


class Topic:
    __slots__ = ("chm", "path", "title", "heading", "anchors", "normal", "legacy", "base")

    def __init__(self, chm, path, title, heading):
        self.chm, self.path, self.title, self.heading = chm, path, title, heading
        self.anchors = []
        self.normal = True   # reached by something; False for a planted unreferenced topic
        self.legacy = False  # written the old way: upper-case tags, unquoted attributes
        self.base = False    # has <base href> pointing at the CHM root

    @property
    def folder(self):
        return posixpath.dirname(self.path)


class Project:
    """One help project (one CHM): its topics, folders and other files."""

    def __init__(self, name, key):
        self.name, self.key = name, key  # "Guide", "G"
        self.chm = name + ".chm"
        self.topics, self.folders, self.by_folder = [], [], {}
        self.css, self.js, self.images = [], [], []
        self.files = {}  # path -> bytes
        self.uid = 0
        self.names = set()

    def next_uid(self):
        self.uid += 1
        return f"{self.key}{self.uid}"


def png(rng):
    """A small valid PNG of one colour."""
    w, h = rng.randint(8, 48), rng.randint(8, 32)
    colour = bytes(rng.randrange(256) for _ in range(3))
    raw = b"".join(b"\x00" + colour * w for _ in range(h))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def sentence(rng, lo=8, hi=16):
    return " ".join(rng.choice(FILLER) for _ in range(rng.randint(lo, hi))).capitalize() + "."


def make_folders(rng, count, first, areas, top):
    """count folder paths under top: the first ones given, then one-deep areas and some two
    deep."""
    folders = [top] + [f"{top}/{f}" for f in first][:count - 1]
    seen = {f.lower() for f in folders}
    i = 0
    while len(folders) < count:
        area = areas[i % len(areas)] + ("" if i < len(areas) else str(i // len(areas) + 1))
        i += 1
        candidates = [f"{top}/{area}"]
        if rng.random() < 0.4:
            candidates.append(f"{top}/{area}/{rng.choice(SUBS)}")
        for c in candidates:
            if len(folders) < count and c.lower() not in seen:
                seen.add(c.lower())
                folders.append(c)
    return folders


def topic_name(rng, project, folder):
    """A unique title and file name; table topics (T_Name) in tables folders."""
    words = [rng.choice(WORDS) for _ in range(rng.randint(2, 4))]
    title = " ".join(words)
    if posixpath.basename(folder) == "tables":
        stem, heading_suffix = "T_" + "".join(words), " Table"
    else:
        heading_suffix = ""
        style = rng.random()
        if style < 0.55:
            stem = "_".join(w.lower() for w in words)
        elif style < 0.8:
            stem = "".join(words)
        elif style < 0.9:
            stem = "-".join(w.lower() for w in words)
        else:
            stem = " ".join(words)
    ext = ".html"
    roll = rng.random()
    if roll < 0.04:
        ext = ".htm"
    elif roll < 0.045:
        ext = ".HTM"
    base, n = stem, 1
    while (base + ext).lower() in project.names:
        n += 1
        base = f"{stem}{n}" if stem[-1].isalpha() else f"{stem}_{n}"
        if base != stem:
            title = f"{' '.join(words)} {n}"
    project.names.add((base + ext).lower())
    return title, title + heading_suffix, f"{folder}/{base}{ext}"


def build_project(rng, name, key, n_topics, n_folders, default_name):
    p = Project(name, key)
    if key == "G":
        p.folders = make_folders(rng, n_folders, ["guide", "ref/tables", "ref/api", "howto"],
                                 AREAS, "html")
    else:
        p.folders = make_folders(rng, n_folders, ["tables", "api/classes"],
                                 ["api", "tables", "classes", "events", "codeunits"], "html")
    # The folders' shares of the topics, about even.
    weights = [rng.uniform(0.6, 1.4) for _ in p.folders]
    total = sum(weights)
    sizes = [max(1, int(round(w / total * (n_topics - 1)))) for w in weights]
    while sum(sizes) > n_topics - 1:
        sizes[sizes.index(max(sizes))] -= 1
    while sum(sizes) < n_topics - 1:
        sizes[rng.randrange(len(sizes))] += 1
    index = Topic(p.chm, f"html/{default_name}", f"{name} Help", f"{name} Help")
    p.names.add(default_name)
    p.topics.append(index)
    for folder, size in zip(p.folders, sizes):
        for _ in range(size):
            title, heading, path = topic_name(rng, p, folder)
            p.topics.append(Topic(p.chm, path, title, heading))
    for t in p.topics:
        t.anchors = ["top"] + rng.sample(SECTIONS, rng.randint(3, 5))
        t.legacy = t.path.lower().endswith(".htm") and rng.random() < 0.7
        t.base = (not t.legacy and t.path.count("/") >= 2 and rng.random() < 0.01)
    for t in p.topics:
        p.by_folder.setdefault(t.folder, []).append(t)
    # Unreferenced topics, at least one; a folder's first topic heads its book in the
    # contents and stays reached.
    others = [t for ts in p.by_folder.values() for t in ts[1:]]
    for t in others:
        if rng.random() < RATE["unreferenced"]:
            t.normal = False
    if all(t.normal for t in others):
        rng.choice(others).normal = False
    for i in range(max(12, n_topics // 10)):
        roll = rng.random()
        if roll < 0.08:
            path = f"images/Screen Shot {i}.png"
        elif roll < 0.2:
            path = f"images/{rng.choice(WORDS)}{i}.png"
        elif roll < 0.3:
            path = f"images/icons/icon_{i}.png"
        else:
            path = f"images/fig_{i}.png"
        p.images.append(path)
        p.files[path] = png(rng)
    p.files["images/bg.png"] = png(rng)
    css_body = "".join(f".c{i} {{ margin: {i}px; color: #{rng.randrange(0xFFFFFF):06x}; }}\n"
                       for i in range(40))
    p.css = ["css/help.css", "css/print.css", "css/Code Style.css"]
    for c in p.css:
        p.files[c] = (f"/* {c} */\nbody {{ font-family: Segoe UI, sans-serif; "
                      f"background: url(../images/bg.png); }}\n{css_body}").encode()
    p.js = ["js/help.js", "js/Toc.js"]
    for j in p.js:
        p.files[j] = (f"// {j}\nfunction toggle(id) {{\n  var e = document.getElementById(id);\n"
                      "  if (e) e.style.display = e.style.display == 'none' ? '' : 'none';\n}\n"
                      ).encode()
    return p


def quote(path):
    return path.replace(" ", "%20")


def case_variant(rng, href):
    """href in another letter case: the file name, a folder or the extension."""
    head, _, name = href.rpartition("/")
    roll = rng.random()
    folders = [s for s in head.split("/") if s not in ("", "..", ".")]
    if roll < 0.4 or not folders:
        stem, dot, ext = name.rpartition(".")
        new = stem.upper() + dot + ext if stem.upper() != stem else stem.lower() + dot + ext.upper()
        return (head + "/" if head else "") + new
    if roll < 0.7:
        return (head + "/" if head else "") + name.swapcase()
    target = rng.choice(folders)
    parts = head.split("/")
    k = parts.index(target)
    parts[k] = target.upper() if target != target.upper() else target.capitalize()
    return "/".join(parts) + "/" + name


class Writer:
    """Writes the topics of a project with their references and records the planted faults."""

    def __init__(self, rng, projects, truth, titles, counts):
        self.rng, self.projects, self.truth, self.titles = rng, projects, truth, titles
        self.counts = counts

    def fault(self, project, source, kind, etype, key, line_ref, **fields):
        row = {"chm": project.chm, "file": source, "kind": kind, "type": etype, "key": key,
               "text": "", "target_project": "", "target_file": "", "anchor": "",
               "element": "", "heading": "", "href": "", "line": line_ref}
        row.update(fields)
        self.truth.append(row)
        self.counts["faults"][kind] = self.counts["faults"].get(kind, 0) + 1

    def pick(self, project, topic):
        """A reached topic to link to: same folder mostly, else anywhere in the project."""
        rng = self.rng
        pool = project.by_folder[topic.folder] if rng.random() < 0.45 else project.topics
        for _ in range(20):
            t = rng.choice(pool)
            if t.normal and t is not topic:
                return t
        return project.topics[0]

    def rel(self, topic, target_path):
        """The relative reference from topic to a path from the CHM root."""
        start = "." if topic.base else topic.folder
        r = posixpath.relpath(target_path, start)
        if not topic.base and "/" not in r and self.rng.random() < 0.05:
            r = "./" + r
        return r

    def style(self, topic, target_path, anchor=None, allow_query=True):
        """A good reference in one of the spellings the viewer resolves."""
        rng = self.rng
        roll = rng.random()
        if roll < 0.06:
            href, how = "/" + quote(target_path), "root"
        elif roll < 0.11:
            href, how = case_variant(rng, quote(self.rel(topic, target_path))), "case"
        else:
            href, how = quote(self.rel(topic, target_path)), "rel"
        if allow_query and rng.random() < 0.03:
            href += rng.choice(["?lang=en", "?v=2&amp;print=1", "?x=1"])
            how += "+query"
        if anchor:
            href += "#" + anchor
        self.counts["refs"][how] = self.counts["refs"].get(how, 0) + 1
        return href

    def link(self, topic, href, text, attrs=""):
        q = "" if topic.legacy and self.plain(href) else '"'
        if topic.legacy:
            return f"<A{attrs.upper()} HREF={q}{href}{q}>{text}</A>"
        if self.rng.random() < 0.05:
            return f"<a{attrs} href='{href}'>{text}</a>"
        return f"<a{attrs} href=\"{href}\">{text}</a>"

    @staticmethod
    def plain(value):
        return all(c not in value for c in " \"'=<>`")

    def body_link(self, project, topic, line_faults):
        """One link of the body: good mostly, now and then a planted fault."""
        rng, uid = self.rng, None
        roll = rng.random()
        acc = 0.0

        def band(p):
            nonlocal acc
            acc += p
            return roll < acc

        other = self.projects[1] if project is self.projects[0] else self.projects[0]
        if topic.normal and band(RATE["broken_target"]):
            uid = project.next_uid()
            folder = rng.choice(project.folders)
            target = f"{folder}/missing_{uid.lower()}.html"
            href = self.rel(topic, target) if rng.random() < 0.8 else "/" + target
            if rng.random() < 0.2:
                href += "#top"
            line_faults.append(("broken_target", "BrokenLink", f"Broken{uid}",
                                dict(text=f"Broken{uid}", target_project=project.chm,
                                     target_file=target, href=href)))
            return self.link(topic, href, f"Broken{uid}")
        if topic.normal and band(RATE["above_root"]):
            uid = project.next_uid()
            depth = topic.folder.count("/") + 1 if not topic.base else 0
            href = "../" * (depth + 1) + f"missing_{uid.lower()}.html"
            line_faults.append(("above_root", "BrokenLink", f"Broken{uid}",
                                dict(text=f"Broken{uid}", target_project=project.chm,
                                     target_file="*", href=href)))
            return self.link(topic, href, f"Broken{uid}")
        if topic.normal and band(RATE["broken_anchor"]):
            uid = project.next_uid()
            same = not topic.base and rng.random() < 0.35
            target = topic if same else self.pick(project, topic)
            href = (f"#nf_{uid.lower()}" if same
                    else self.style(topic, target.path, f"nf_{uid.lower()}", allow_query=False))
            line_faults.append(("broken_anchor", "BrokenLink", f"Broken{uid}",
                                dict(text=f"Broken{uid}", target_project=project.chm,
                                     target_file=target.path, anchor=f"nf_{uid.lower()}",
                                     href=href)))
            return self.link(topic, href, f"Broken{uid}")
        if topic.normal and project.key == "G" and band(RATE["ref_fault"]):
            uid = project.next_uid()
            form = rng.choice(LONG_FORMS)
            if rng.random() < 0.5:
                target_file = f"{rng.choice(other.folders)}/missing_{uid.lower()}.html"
                anchor, kind, path = "", "ref_target", target_file
            else:
                t = self.pick(other, other.topics[0])
                target_file, anchor, kind = t.path, f"nf_{uid.lower()}", "ref_anchor"
                path = quote(t.path) + "#" + anchor
            href = form.format(chm=other.chm, path=path)
            line_faults.append((kind, "BrokenLink", f"Broken{uid}",
                                dict(text=f"Broken{uid}", target_project=other.chm,
                                     target_file=target_file, anchor=anchor, href=href)))
            return self.link(topic, href, f"Broken{uid}")
        if topic.normal and self.titles and band(RATE["title_mismatch"]):
            uid = project.next_uid()
            target = self.pick(project, topic)
            href = self.style(topic, target.path)
            line_faults.append(("title_mismatch", "LinkMismatch", f"Wrong{uid}",
                                dict(text=f"Wrong{uid}", target_project=project.chm,
                                     target_file=target.path, heading=target_heading(target),
                                     href=href)))
            return self.link(topic, href, f"Wrong{uid}")
        if band(0.05):
            self.counts["refs"]["external"] = self.counts["refs"].get("external", 0) + 1
            href = rng.choice(EXTERNAL).format(w=rng.choice(WORDS).lower())
            return self.link(topic, href.replace("&", "&amp;"), rng.choice(WORDS))
        if band(0.035):
            t = self.pick(other, other.topics[0])
            form = rng.choice(LONG_FORMS)
            chm = other.chm if rng.random() < 0.9 else other.chm.lower()
            anchor = rng.choice(t.anchors) if rng.random() < 0.3 else None
            path = quote(t.path) + ("#" + anchor if anchor else "")
            self.counts["refs"]["long-form"] = self.counts["refs"].get("long-form", 0) + 1
            return self.link(topic, form.format(chm=chm, path=path), t.title)
        if not topic.base and topic.normal and band(0.08):
            self.counts["refs"]["same-file"] = self.counts["refs"].get("same-file", 0) + 1
            return self.link(topic, "#" + rng.choice(topic.anchors), topic.title)
        t = self.pick(project, topic)
        anchor = rng.choice(t.anchors) if rng.random() < 0.3 else None
        attrs = rng.choice(["", "", "", ' class="xref"', ' title="more"', ' target="_self"'])
        text = t.title
        if not topic.legacy and rng.random() < 0.02:
            text = f"<b>{text}</b>"
        return self.link(topic, self.style(topic, t.path, anchor), text, attrs)

    def topic_html(self, project, topic, prev_t, next_t, up_t):
        """The lines of one topic, with the planted faults of each line."""
        rng, legacy = self.rng, topic.legacy
        lines = []  # (text, [faults])

        def add(text, faults=None):
            lines.append((text, faults or []))

        def tag(name):
            return name.upper() if legacy else name

        if legacy:
            add('<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">')
            add("<HTML>")
            add("<HEAD>")
            add('<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=utf-8">')
        else:
            add("<!DOCTYPE html>")
            add('<html lang="en">')
            add("<head>")
            add('<meta charset="utf-8">')
            add(f'<meta name="keywords" content="{topic.title.lower()}">')
        add(f"<{tag('title')}>{topic.title}</{tag('title')}>")
        if topic.base:
            add(f'<base href="{posixpath.relpath(".", topic.folder)}/">')
        # Stylesheets and script, now and then with a cache-busting query.
        css = [project.css[0]] + ([rng.choice(project.css[1:])] if rng.random() < 0.6 else [])
        for c in css:
            q = "?v=3" if rng.random() < 0.05 else ""
            href = quote(self.style(topic, c, allow_query=False)) + q
            add(f'<{tag("link")} rel="stylesheet" type="text/css" href="{href}">')
        js = rng.choice(project.js)
        q = "?v=20240101" if rng.random() < 0.05 else ""
        src = self.style(topic, js, allow_query=False) + q
        add(f'<{tag("script")} type="text/javascript" src="{src}"></{tag("script")}>')
        missing = None
        if topic.normal and rng.random() < RATE["missing_file"]:
            missing = rng.choice(["img src", "img src", "link href", "script src"])
            uid = project.next_uid()
            target = {"img src": f"images/missing_{uid.lower()}.png",
                      "link href": f"css/missing_{uid.lower()}.css",
                      "script src": f"js/missing_{uid.lower()}.js"}[missing]
            href = self.rel(topic, target) if rng.random() < 0.8 else "/" + target
            fault = ("missing_file", "MissingFile", posixpath.basename(target),
                     dict(element=missing, target_project=project.chm, target_file=target,
                          href=href))
            if missing == "link href":
                add(f'<link rel="stylesheet" type="text/css" href="{href}">', [fault])
            elif missing == "script src":
                add(f'<script type="text/javascript" src="{href}"></script>', [fault])
            else:
                missing_img = (f'<img src="{href}" alt="figure">', fault)
        if legacy:
            add("</HEAD>")
            add("<BODY>")
        else:
            add("</head>")
            add('<body onload="toggle(\'x\')">')
        nav = []
        for t in (prev_t, up_t, next_t):
            if t is not None:
                nav.append(self.link(topic, self.style(topic, t.path), t.title))
        add(f'<{tag("div")} class="nav">' + " | ".join(nav) + f"</{tag('div')}>")
        add(f'<{tag("h1")} id="top">{topic.heading}</{tag("h1")}>')
        body = []  # (text, faults): paragraphs with links, figures and sections
        anchors = topic.anchors[1:]
        for a in anchors:
            words = a.replace("-", " ").capitalize()
            how = rng.random()
            if legacy:
                body.append((f"<H2><A NAME={a}></A>{words}</H2>", []))
            elif how < 0.4:
                body.append((f'<h2 id="{a}">{words}</h2>', []))
            elif how < 0.7:
                body.append((f'<h2><a name="{a}"></a>{words}</h2>', []))
            elif how < 0.85:
                body.append((f"<p id='{a}'>{sentence(rng)}</p>", []))
            else:
                body.append((f'<div class="note" id="{a}"><p>{sentence(rng)}</p></div>', []))
        n_links = rng.randint(10, 14)
        for _ in range(n_links):
            faults = []
            body.append((f"<{tag('p')}>{sentence(rng)} {self.body_link(project, topic, faults)} "
                         f"{sentence(rng, 3, 6)}</{tag('p')}>", faults))
        for _ in range(rng.randint(1, 2)):
            img = rng.choice(project.images)
            src = self.style(topic, img, allow_query=False)
            body.append((f'<{tag("p")}><{tag("img")} src="{src}" alt="figure" width="24" '
                         f'height="16"></{tag("p")}>', []))
        if missing == "img src":
            body.append((f"<p>{missing_img[0]}</p>", [missing_img[1]]))
        if not legacy and rng.random() < 0.1:
            self.counts["refs"]["area"] = self.counts["refs"].get("area", 0) + 2
            areas = []
            for k in range(2):
                t = self.pick(project, topic)
                areas.append(f'<area shape="rect" coords="{k * 10},0,{k * 10 + 9},9" '
                             f'href="{self.style(topic, t.path)}" alt="{t.title}">')
            mapname = f"map{rng.randrange(1000)}"
            body.append((f'<p><img src="{self.style(topic, rng.choice(project.images))}" '
                         f'usemap="#{mapname}" alt="map"></p>', []))
            body.append((f'<map name="{mapname}">' + "".join(areas) + "</map>", []))
        if rng.random() < 0.06:
            self.counts["decoys"] = self.counts.get("decoys", 0) + 1
            draft, old = rng.randrange(10**6), rng.randrange(10**6)
            body.append((f'<!-- old link, kept for the next release: <a href="draft_{draft}.html">'
                         f'Draft</a> <img src="old_{old}.png"> -->', []))
        if not legacy and rng.random() < 0.04:
            self.counts["decoys"] = self.counts.get("decoys", 0) + 1
            body.append(("<script type=\"text/javascript\">document.write('<a href=\"gen_"
                         f"{rng.randrange(10**6)}.html\">more</a>');</script>", []))
        # Filler paragraphs up to a size of 3 to 6 KB, spread among the rest.
        size = rng.randint(3150, 5850)
        used = sum(len(t) + 1 for t, _ in lines) + sum(len(t) + 1 for t, _ in body) + 250
        fixed = body[:len(anchors)]
        rest = body[len(anchors):]
        rng.shuffle(rest)
        while used < size:
            words = " ".join(sentence(rng) for _ in range(rng.randint(2, 4)))
            para = f"<{tag('p')}>{words}</{tag('p')}>"
            if used + len(para) > size:
                para = f"<{tag('p')}>{sentence(rng, 3, 8)}</{tag('p')}>"
            rest.insert(rng.randint(0, len(rest)), (para, []))
            used += len(para) + 1
        # The section headings keep their order, spread over the body.
        step = max(1, len(rest) // (len(fixed) + 1))
        for k, item in enumerate(fixed):
            rest.insert(min(len(rest), (k + 1) * step + k), item)
        lines.extend(rest)
        if not legacy and rng.random() < 0.3:
            # A link tag spread over lines, as pretty-printers write them.
            t = self.pick(project, topic)
            href = self.style(topic, t.path)
            add(f'<p class="seealso">See also <a class="xref"\n   href="{href}">{t.title}</a></p>')
        add(f'<{tag("div")} class="footer"><{tag("p")}>&copy; 2024 Example Corp. '
            f'{self.link(topic, "mailto:docs@example.com", "docs@example.com")} | '
            f'{self.link(topic, "https://www.example.com/support", "Support")}</{tag("p")}>'
            f"</{tag('div')}>")
        add(f"</{tag('body')}>")
        add(f"</{tag('html')}>")
        text, number = [], 1
        for piece, faults in lines:
            for kind, etype, key, fields in faults:
                self.fault(project, topic.path, kind, etype, key, number, **fields)
            text.append(piece)
            number += piece.count("\n") + 1
        return ("\n".join(text) + "\n").encode("utf-8")

    def write_topics(self, project):
        chain = [t for t in project.topics if t.normal]
        pos = {id(t): k for k, t in enumerate(chain)}
        ups = {}
        for folder, ts in project.by_folder.items():
            heads = [t for t in ts if t.normal]
            ups[folder] = heads[0] if heads else project.topics[0]
        for t in project.topics:
            if t.normal:
                k = pos[id(t)]
                prev_t = chain[k - 1] if k > 0 else None
                next_t = chain[k + 1] if k + 1 < len(chain) else None
            else:
                # An unreferenced topic links out like the others; nothing links to it.
                prev_t, next_t = chain[0], None
                self.fault(project, t.path, "unreferenced", "UnreferencedTopic", t.path.upper(),
                           "", target_project=project.chm, target_file=t.path)
            up_t = ups[t.folder] if ups[t.folder] is not t else None
            project.files[t.path] = self.topic_html(project, t, prev_t, next_t, up_t)


def target_heading(t):
    """A topic's heading as the title check compares it: less " Table" for T_ topics."""
    return t.title


SHAPE = "folders"  # how the project files are written: see --shape


def entry_line(name, local):
    """One entry; Sphinx writes its params on lines of their own (the Local one last)."""
    if SHAPE == "sphinx":
        return (f'<LI> <OBJECT type="text/sitemap">\n<param name="Name" value="{name}">\n'
                f'<param name="Local" value="{local}">\n</OBJECT>')
    if SHAPE == "doxygen":
        return (f'<LI><OBJECT type="text/sitemap"><param name="Name" value="{name}">'
                f'<param name="Local" value="{local}"><param name="ImageNumber" value="11">'
                '</OBJECT>')
    return (f'<LI><OBJECT type="text/sitemap"><param name="Name" value="{name}">'
            f'<param name="Local" value="{local}"></OBJECT>')


def sitemap_head():
    return ['<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">', "<HTML>", "<HEAD>",
            '<meta name="GENERATOR" content="helpset_tree">', "<!-- Sitemap 1.0 -->",
            "</HEAD><BODY>"]


def project_names(p):
    """The .hhp, contents and index file names of a project in the shape chosen."""
    if SHAPE == "sphinx":
        return f"{p.name}.hhp", f"{p.name}.hhc", f"{p.name}.hhk"
    if SHAPE == "doxygen":
        return "index.hhp", "index.hhc", "index.hhk"
    return f"{p.name}.hhp", "Toc.hhc", "Index.hhk"


def project_text(p, default, listed):
    """The .hhp as the shape's tool writes it."""
    hhp, hhc, hhk = project_names(p)
    files = "".join(x + "\n" for x in listed)
    if SHAPE == "sphinx":
        return ("[OPTIONS]\nBinary TOC=No\nBinary Index=No\n"
                f"Compiled file={p.chm}\nContents file={hhc}\nDefault Window={p.name}\n"
                f"Default topic={default}\nDisplay compile progress=No\n"
                f"Full text search stop list file={p.name}.stp\nFull-text search=Yes\n"
                f"Index file={hhk}\nLanguage=0x409\nTitle={p.name} documentation\n\n"
                f'[WINDOWS]\n{p.name}="{p.name} documentation","{hhc}","{hhk}","{default}",'
                f'"{default}",,,,,0x63520,220,0x10384e,[0,0,1024,768],,,,,,,0\n\n'
                f"[FILES]\n{files}")
    if SHAPE == "doxygen":
        return ("[OPTIONS]\nCompatibility=1.1\nFull-text search=Yes\n"
                f"Contents file={hhc}\nCompiled file={p.chm}\nDefault Window=main\n"
                f"Default topic={default}\nIndex file={hhk}\n"
                f"Language=0x409 English (United States)\nTitle={p.name}\n\n"
                f'[WINDOWS]\nmain="{p.name}","{hhc}","{hhk}","{default}","{default}",,,,,'
                "0x23520,,0x10387e,,,,,,,,0\n\n"
                f"[FILES]\n{files}")
    return ("[OPTIONS]\nCompatibility=1.1 or later\n"
            f"Compiled file={p.chm}\nContents file={hhc}\nIndex file={hhk}\n"
            f"Default topic={default}\nDisplay compile progress=No\n"
            "Full-text search=No\nLanguage=0x409 English (United States)\n"
            f"Title={p.name} Help\n\n[FILES]\n{files}")


def entry_local(rng, t, anchor_rate):
    local = t.path if rng.random() < 0.6 or " " not in t.path else quote(t.path)
    if rng.random() < 0.04:
        local = case_variant(rng, local)
    if rng.random() < anchor_rate:
        local += "#" + rng.choice(t.anchors)
    return local


def broken_entry(w, project, source, lines, rate_key, folder_hint):
    """Now and then a planted broken entry, as one more line."""
    rng = w.rng
    if rng.random() >= RATE[rate_key]:
        return 0
    uid = project.next_uid()
    name = f"Broken entry {uid}"
    if rng.random() < 0.5:
        target = f"{folder_hint}/missing_{uid.lower()}.html"
        kind, local, anchor = "entry_target", target, ""
    else:
        t = rng.choice([t for t in project.topics if t.normal])
        target, anchor, kind = t.path, f"nf_{uid.lower()}", "entry_anchor"
        local = t.path + "#" + anchor
    lines.append(entry_line(name, local))
    # The entry's line is its Local param's (an OBJECT may span lines).
    line = sum(x.count("\n") + 1 for x in lines) - entry_line(name, local)[
        entry_line(name, local).index('name="Local"'):].count("\n")
    w.fault(project, source, kind, "BrokenEntry", name, line, entry_name=name,
            target_project=project.chm, target_file=target, anchor=anchor, href=local)
    return 1


def write_contents(w, project, other, n_entries):
    """Toc.hhc: a book per folder, nested as the folders are, about n_entries entries."""
    rng = w.rng
    lines = sitemap_head() + ['<OBJECT type="text/site properties">',
                              '<param name="Window Styles" value="0x800025">', "</OBJECT>", "<UL>"]
    count = 0
    index = project.topics[0]
    lines.append(entry_line(index.title, index.path))
    count += 1
    normal = [t for t in project.topics if t.normal]
    per_topic = max(0.0, (n_entries - len(project.folders) - 1) / max(1, len(normal)))
    folders = sorted(project.folders)
    opened = []
    for folder in folders:
        while opened and not folder.startswith(opened[-1] + "/"):
            lines.append("</UL>")
            opened.pop()
        ts = [t for t in project.by_folder.get(folder, []) if t.normal and t is not index]
        title = posixpath.basename(folder).capitalize()
        if ts:
            lines.append(entry_line(title, entry_local(rng, ts[0], 0.0)))
        else:
            lines.append(f'<LI><OBJECT type="text/sitemap"><param name="Name" value="{title}">'
                         "</OBJECT>")
        count += 1
        lines.append("<UL>")
        opened.append(folder)
        for t in ts[1:]:
            if rng.random() < per_topic:
                lines.append(entry_line(t.title, entry_local(rng, t, 0.15)))
                count += 1
                count += broken_entry(w, project, project_names(project)[1], lines, "entry_toc",
                                      folder)
    while opened:
        lines.append("</UL>")
        opened.pop()
    if project.key == "G":
        # A book of the reference's topics, named the long way.
        lines.append('<LI><OBJECT type="text/sitemap"><param name="Name" value="Reference">'
                     "</OBJECT>")
        lines.append("<UL>")
        for t in [t for t in other.topics if t.normal][1:6]:
            lines.append(entry_line(t.title, f"{other.chm}::/{t.path}"))
            count += 1
        lines.append("</UL>")
    lines += ["</UL>", "</BODY></HTML>"]
    project.files[project_names(project)[1]] = ("\n".join(lines) + "\n").encode("utf-8")
    return count


def write_index(w, project, n_entries):
    """Index.hhk: keywords with sub-keywords, sorted, about n_entries entries."""
    rng = w.rng
    normal = [t for t in project.topics if t.normal]
    keywords = {}
    while sum(len(v) for v in keywords.values()) < n_entries:
        t = rng.choice(normal)
        words = [x.lower() for x in t.title.split() if not x.isdigit()]
        k = rng.randrange(len(words))
        word = " ".join(words[k:k + rng.randint(1, 2)])
        sub = rng.choice(words) if rng.random() < 0.4 else None
        keywords.setdefault(word, []).append((sub, t))
    lines = sitemap_head() + ["<UL>"]
    count = 0
    for word in sorted(keywords):
        entries = keywords[word]
        tops = [t for s, t in entries if s is None] or [entries[0][1]]
        lines.append(entry_line(word, entry_local(rng, tops[0], 0.3)))
        count += 1
        count += broken_entry(w, project, project_names(project)[2], lines, "entry_index",
                              rng.choice(project.folders))
        subs = [(s, t) for s, t in entries if s is not None]
        if subs:
            lines.append("<UL>")
            for s, t in sorted(subs, key=lambda e: (e[0], e[1].path)):
                lines.append(entry_line(f"{word}, {s}", entry_local(rng, t, 0.3)))
                count += 1
                count += broken_entry(w, project, project_names(project)[2], lines, "entry_index",
                                      rng.choice(project.folders))
            lines.append("</UL>")
        for t in tops[1:]:
            lines.append(entry_line(word, entry_local(rng, t, 0.3)))
            count += 1
            count += broken_entry(w, project, project_names(project)[2], lines, "entry_index",
                                  rng.choice(project.folders))
    lines += ["</UL>", "</BODY></HTML>"]
    project.files[project_names(project)[2]] = ("\n".join(lines) + "\n").encode("utf-8")
    return count


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("n", type=int)
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=11)
    ap.add_argument("--titles", action="store_true",
                    help="plant title mismatches (links whose text is not the target's title)")
    ap.add_argument("--shape", choices=("folders", "sphinx", "doxygen"), default="folders",
                    help="write the project files as this documentation tool does")
    args = ap.parse_args()
    global SHAPE
    SHAPE = args.shape
    rng = random.Random(args.seed)
    n, out = max(50, args.n), os.path.abspath(args.out)
    n_ref = max(20, n // 20)
    guide = build_project(rng, "Guide", "G", n, max(3, round(n / 200)), "index.html")
    ref = build_project(rng, "Ref", "R", n_ref, max(2, round(n_ref / 200)), "welcome.html")
    truth = []
    counts = {"refs": {}, "faults": {}}
    w = Writer(rng, [guide, ref], truth, args.titles, counts)
    for p in (guide, ref):
        w.write_topics(p)
    toc_counts = {guide.chm: write_contents(w, guide, ref, n // 7),
                  ref.chm: write_contents(w, ref, guide, n_ref // 7)}
    index_counts = {guide.chm: write_index(w, guide, int(2.25 * n)),
                    ref.chm: write_index(w, ref, int(2.25 * n_ref))}
    # The reference's default topic names a file that is not there.
    ref_default = "html/start.html"
    w.fault(ref, "#SYSTEM", "default_topic", "BrokenEntry", "Default topic", "",
            entry_name="Default topic", target_project=ref.chm, target_file=ref_default)
    defaults = {guide.chm: guide.topics[0].path, ref.chm: ref_default}
    shape = {"seed": args.seed, "titles": args.titles, "projects": {}}
    for p in (guide, ref):
        folder = os.path.join(out, p.name)
        for path, data in p.files.items():
            full = os.path.join(folder, *path.split("/"))
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(data)
        hhp, hhc, hhk = project_names(p)
        listed = sorted(k for k in p.files if k not in (hhc, hhk))
        with open(os.path.join(folder, hhp), "w", newline="\r\n") as f:
            f.write(project_text(p, defaults[p.chm], listed))
        if SHAPE == "sphinx":
            with open(os.path.join(folder, f"{p.name}.stp"), "w", newline="\r\n") as f:
                f.write("a\nand\nthe\n")
        topic_sizes = [len(p.files[t.path]) for t in p.topics]
        shape["projects"][p.chm] = {
            "topics": len(p.topics), "folders": len(p.folders),
            "files": len(listed) + 2, "images": len(p.images) + 1, "stylesheets": len(p.css),
            "scripts": len(p.js), "htm_topics": sum(t.path.lower().endswith(".htm")
                                                    for t in p.topics),
            "table_topics": sum(posixpath.basename(t.path).startswith("T_") for t in p.topics),
            "topic_bytes_min": min(topic_sizes), "topic_bytes_max": max(topic_sizes),
            "topic_bytes_mean": round(sum(topic_sizes) / len(topic_sizes)),
            "contents_entries": toc_counts[p.chm], "index_entries": index_counts[p.chm],
            "default_topic": defaults[p.chm]}
    shape["references"] = counts["refs"]
    shape["decoys"] = counts.get("decoys", 0)
    shape["faults"] = counts["faults"]
    columns = ["chm", "file", "kind", "type", "key", "text", "target_project", "target_file",
               "anchor", "element", "entry_name", "heading", "line", "href"]
    with open(os.path.join(out, "truth.tsv"), "w", encoding="utf-8") as f:
        f.write("\t".join(columns) + "\n")
        for row in truth:
            f.write("\t".join(str(row.get(c, "")) for c in columns) + "\n")
    with open(os.path.join(out, "vorn.ini"), "w") as f:
        f.write('[TABLE]\nHeading="<table> Table"\n')
    with open(os.path.join(out, "shape.json"), "w") as f:
        json.dump(shape, f, indent=1, sort_keys=True)
    print(json.dumps({"faults": counts["faults"], "refs": counts["refs"]}, sort_keys=True))


if __name__ == "__main__":
    main()
