#!/usr/bin/env python3
"""Writes a large Orvex link report and a large Brenvik merge report as the report writers write
them: UTF-16LE with a byte-order mark, CR LF line ends, the writers' indentation and escaping,
an xml-stylesheet instruction naming the stylesheet by its absolute path.

usage: gen_reports.py OUTDIR [FINDINGS] [FILES]   (default 20000 findings in 12012 files)
OUTDIR/orvex.xml: FINDINGS whole-set findings (broken links with and without the anchor found,
mismatches, missing files, broken entries, unreferenced topics) in FILES topic files of eight
CHM files; a few targets are the target of many links, as a deleted topic is.
OUTDIR/orvex-hot.xml: as orvex.xml in 19,500 files, but about 19,000 of its findings are one stylesheet that every
topic names and that is missing (a key group of 19,000 members, as a help set's lost site.css).
Project and File elements carry the names as the CHM spells them (Spelled) beside the upper-cased
Name.
OUTDIR/brenvik.xml: 2,000 Tav files, 6,000 duplicated event IDs, about 15,000 occurrences.
The stylesheets named are those of this source tree (or ORVEX_XSL / BRENVIK_XSL).
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ORVEX_XSL = os.environ.get("ORVEX_XSL", os.path.join(ROOT, "DLLs/RvReportObjects/Orvex.xsl"))
BRENVIK_XSL = os.environ.get("BRENVIK_XSL", os.path.join(ROOT, "DLLs/TavReportObjects/Brenvik.xsl"))


def text(value):
    """Element text as the writers escape it."""
    return value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def attribute(value):
    return text(value).replace('"', "&quot;").replace("\t", "&#9;").replace("\n", "&#10;") \
        .replace("\r", "&#13;")


def argument(name, value):
    """An argument element as the XML document object serialises it ('>' stays as it is)."""
    if value == "":
        return f"<{name}/>"
    return f"<{name}>" + value.replace("&", "&amp;").replace("<", "&lt;") + f"</{name}>"


def write(path, lines):
    with open(path, "wb") as out:
        out.write(b"\xff\xfe")
        out.write(("\r\n".join(lines) + "\r\n").encode("utf-16-le"))


def orvex_report(findings, files, rng, hot_count=0):
    chms = [f"Help_{n}.chm" for n in (1, 2, 3, 10, 11, 20, 100, 7)]
    per_chm = [files // len(chms)] * len(chms)
    per_chm[0] += files - sum(per_chm)
    # Every file has one finding; the rest go to files at random.
    counts = [[1] * n for n in per_chm]
    for _ in range(findings - files):
        c = rng.randrange(len(chms))
        counts[c][rng.randrange(len(counts[c]))] += 1
    hot = [f"html/deleted_{n}.htm" for n in range(30)]
    lines = ['<?xml version="1.0"?>',
             f'<?xml-stylesheet type="text/xsl" href="{attribute(ORVEX_XSL)}"?>',
             "<Orvex>",
             "   <Time>10:11:12</Time>",
             f"   <NoOfFiles>{len(chms)}</NoOfFiles>",
             "   <Duration>00:04:31</Duration>",
             "   <Date>December 18, 2026</Date>",
             "   <Report>"]
    for chm in chms:
        lines.append("      <Section>" + text(f"{chm}: 1234 web, mail and script addresses not verified")
                     + "</Section>")
    lines += ["   </Report>", "   <Projects>"]
    for c, chm in enumerate(chms):
        lines.append(f'      <Project Name="{attribute(chm.upper())}" Spelled="{attribute(chm)}" '
                     f'Files="{per_chm[c] + 500}">')
        lines.append("         <Files>")
        for f, n in enumerate(counts[c]):
            folder = ("", "html/", "html/ref/", "html/guide/")[f % 4]
            name = f"{folder}T_{f}.htm" if f % 5 else f"{folder}topic{f} & more.html"
            lines.append(f'            <File Name="{attribute(name.upper())}" Spelled="{attribute(name)}">')
            lines.append("               <Errors>")
            for k in range(n):
                kind = rng.random()
                line = str(rng.randint(5, 400))
                # The one lost stylesheet: as many of the findings as asked, spread over the files.
                if hot_count and rng.random() < hot_count / findings:
                    error = ("MissingFile", [("Element", "link href"), ("TargetFile", "css/Site.css"),
                                             ("TargetProject", chms[0].upper()), ("Line", "3")])
                elif kind < 0.55:
                    # A broken link: a missing file (often one of the hot targets) or anchor.
                    target = rng.choice(hot) if rng.random() < 0.3 else f"html/T_{rng.randint(0, 20000)}.htm"
                    anchor = "" if rng.random() < 0.6 else f"sec{rng.randint(1, 40)}"
                    # The engine names the target's CHM: its own as the report spells it, another
                    # as the link does.
                    project = chm.upper() if rng.random() < 0.8 else rng.choice(chms)
                    error = ("BrokenLink", [("LinkText", f"See <topic> {k} & {target}"),
                                            ("TargetFile", target), ("TargetProject", project),
                                            ("Anchor", anchor), ("Line", line)])
                elif kind < 0.75:
                    target = f"html/T_{rng.randint(0, 20000)}.htm"
                    error = ("LinkMismatch", [("TargetFile", target), ("LinkText", f"Link {k}"),
                                              ("TargetHeading", f"Heading of {target}"),
                                              ("TargetProject", chm.upper()), ("Line", line)])
                elif kind < 0.88:
                    target = rng.choice(["images/gone.png", "css/old.css", f"images/i{k}.gif"])
                    error = ("MissingFile", [("Element", rng.choice(["img src", "link href", "script src"])),
                                             ("TargetFile", target), ("TargetProject", chm.upper()),
                                             ("Line", line)])
                elif kind < 0.95:
                    target = rng.choice(hot)
                    error = ("BrokenEntry", [("EntryName", f"Entry {k}"), ("TargetFile", target),
                                             ("TargetProject", chm.upper()), ("Anchor", ""),
                                             ("Line", line)])
                else:
                    error = ("UnreferencedTopic", [("TargetFile", name)])
                lines.append(f'                  <Error Type="{error[0]}">')
                for arg, value in error[1]:
                    lines.append(" " * 21 + argument(arg, value))
                lines.append("                  </Error>")
            lines.append("               </Errors>")
            lines.append("            </File>")
        lines.append("         </Files>")
        lines.append("      </Project>")
    lines += ["   </Projects>", "</Orvex>"]
    return lines


def brenvik_report(rng, files=2000, ids=6000):
    names = [f"Module_{n}.tav" for n in range(files)]
    occurrences = []
    for i in range(ids):
        event = f"IDH_{i}"
        where = rng.sample(names, rng.choice([2, 2, 3, 4]))
        occurrences.append((event, sorted(where)))
    lines = ['<?xml version="1.0"?>',
             f'<?xml-stylesheet type="text/xsl" href="{attribute(BRENVIK_XSL)}"?>',
             "<Brenvik>",
             f"   <NoOfFiles>{files}</NoOfFiles>",
             "   <Duration>00:00:41</Duration>",
             "   <Date>12/18/2026</Date>",
             "   <Time>22:10:05</Time>",
             "   <Report>",
             "      <Section>ID duplicates were found in Tav files</Section>",
             "   </Report>",
             "   <Files>"]
    for name in names:
        lines.append(f'      <File Name="{attribute(name)}" Entries="{rng.randint(50, 400)}"/>')
    lines += ["   </Files>", "   <Errors>"]
    for event, where in occurrences:
        lines.append('      <Error Type="Duplicate">')
        lines.append(f'         <Duplicates EventID="{attribute(event)}">')
        for location in where:
            lines.append("            <Duplicate>")
            for name, value in (("Location", location), ("Source", f"frm{rng.randint(1, 99)} <cmd>"),
                                ("EventNumber", str(rng.randint(1, 400))),
                                ("LineNumber", str(rng.randint(3, 4000))), ("Master", "Main"),
                                ("Topic", f"T_{rng.randint(1, 5000)}.htm"),
                                ("Context", str(rng.randint(1000, 99999)))):
                lines.append("               " + f"<{name}>{text(value)}</{name}>")
            lines.append("            </Duplicate>")
        lines.append("         </Duplicates>")
        lines.append("      </Error>")
    lines += ["   </Errors>", "</Brenvik>"]
    return lines, sum(len(w) for _, w in occurrences)


def main():
    out = sys.argv[1]
    findings = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    files = int(sys.argv[3]) if len(sys.argv) > 3 else 12012
    os.makedirs(out, exist_ok=True)
    rng = random.Random(1)
    write(os.path.join(out, "orvex.xml"), orvex_report(findings, files, rng))
    write(os.path.join(out, "orvex-hot.xml"),
          orvex_report(findings, max(files, 19500), random.Random(2), 19000))
    lines, count = brenvik_report(rng)
    write(os.path.join(out, "brenvik.xml"), lines)
    print(f"orvex.xml: {findings} findings in {files} files; brenvik.xml: {count} duplicate occurrences")


if __name__ == "__main__":
    main()
