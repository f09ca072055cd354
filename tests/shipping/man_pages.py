#!/usr/bin/env python3
"""The manual pages of section 3 held against the public header.

  man_pages.py HEADER MANDIR

Fails when a public function has no page (or is named on two), when a page's synopsis differs
from the header's prototype, when a status or a GLZ_ name of the header is documented nowhere,
when a page refers to a page that does not exist, when a page's version is not the header's,
or when man warns about a page."""
import os
import re
import subprocess
import sys


def strip_comments(text):
    return re.sub(r"/\*.*?\*/", " ", text, flags=re.S)


def squash(text):
    return re.sub(r"\s+", "", text)


def header_facts(path):
    text = strip_comments(open(path, encoding="utf-8").read())
    functions = {}
    for match in re.finditer(r"^GLZ_API\s+([^;]*?\b(glz_\w+)\s*\([^;]*\))\s*;", text, re.M):
        functions[match.group(2)] = squash(match.group(1)) + ";"
    statuses = dict(re.findall(r"\b(GLZ_OK|GLZ_ERROR_\w+)\s*=\s*(-?\d+)", text))
    names = set(re.findall(r"\bGLZ_[A-Z0-9_]+\b", text)) - {"GLZ_API"}
    version = ".".join(re.search(r"#define GLZ_VERSION_%s (\d+)" % part, text).group(1)
                       for part in ("MAJOR", "MINOR", "PATCH"))
    return functions, statuses, names, version


def roff_text(line):
    """A roff line as the words it shows: macros, quotes and font escapes gone."""
    line = re.sub(r"\\f[BIRP]|\\f\(..|\\&|\\%", "", line)
    line = line.replace("\\-", "-").replace("\\e", "\\")
    if line.startswith("."):
        line = re.sub(r"^\.\w+\s?", "", line).replace('"', "")
    return line


def sections(path):
    result, current = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith(".SH "):
            current = line[4:].strip('"')
            result[current] = []
        elif current:
            result[current].append(line)
    return result


def main():
    header, mandir = sys.argv[1], sys.argv[2]
    functions, statuses, names, version = header_facts(header)
    problems = []
    pages = sorted(f for f in os.listdir(mandir) if f.endswith(".3"))
    page_names = {p[:-2] for p in pages}
    documented = {}  # function -> page
    all_text = ""
    for page in pages:
        path = os.path.join(mandir, page)
        raw = open(path, encoding="utf-8").read()
        th = re.search(r'^\.TH \S+ 3 "[^"]*" "glifoza ([^"]+)"', raw, re.M)
        if not th or th.group(1) != version:
            problems.append(f"{page}: .TH does not give the header's version {version}")
        parts = sections(path)
        text = "\n".join(roff_text(l) for l in raw.splitlines())
        all_text += text + "\n"
        name_line = " ".join(parts.get("NAME", []))
        named = [n.strip() for n in name_line.split("\\-")[0].split(",")]
        # The synopsis's prototypes, joined over their continuation lines.
        synopsis, pending = {}, ""
        for line in parts.get("SYNOPSIS", []):
            shown = roff_text(line).strip()
            if pending or re.match(r"^[\w* ]*\bglz_\w+\(", shown):
                pending += shown
                if pending.endswith(";"):
                    match = re.search(r"\b(glz_\w+)\(", pending)
                    synopsis[match.group(1)] = squash(pending)
                    pending = ""
        for name in named:
            if not name.startswith("glz_"):
                continue
            if name not in functions:
                problems.append(f"{page}: names {name}, which the header does not declare")
                continue
            if name in documented:
                problems.append(f"{name}: named on {documented[name]} and on {page}")
            documented[name] = page
            if synopsis.get(name) != functions[name]:
                problems.append(f"{page}: the synopsis of {name} is not the header's\n"
                                f"  header: {functions[name]}\n  page:   {synopsis.get(name)}")
        for name in synopsis:
            if name not in named:
                problems.append(f"{page}: {name} is in the synopsis but not under NAME")
        for ref in re.findall(r"\.BR (\w+) \(3\)", raw):
            if ref.startswith(("glz_", "glifoza")) and ref not in page_names | set(functions):
                problems.append(f"{page}: refers to {ref}(3), which does not exist")
        warnings = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  env=dict(os.environ, LC_ALL="C.UTF-8"), text=True).stderr
        if warnings.strip():
            problems.append(f"{page}: man warns:\n{warnings}")
    for name in sorted(set(functions) - set(documented)):
        problems.append(f"{name}: no manual page names it (add it to the NAME and SYNOPSIS of "
                        f"its group's page in {mandir})")
    status_page = os.path.join(mandir, "glifoza_status.3")
    status_text = "\n".join(sections(status_page).get("STATUSES", []))
    for status, value in sorted(statuses.items()):
        if not re.search(r"\.BR %s \"? ?\(%s\)" % (status, re.escape(value.replace("-", "\\-"))),
                         status_text):
            problems.append(f"{status} ({value}): not under STATUSES in glifoza_status.3")
    for name in sorted(names):
        if not re.search(r"\b%s\b" % name, all_text):
            problems.append(f"{name}: the header defines it, no manual page mentions it")
    for p in problems:
        print(p)
    print(f"manual pages: {len(pages)} pages, {len(documented)} of {len(functions)} functions, "
          f"{len(statuses)} statuses, {len(names)} GLZ_ names; {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
