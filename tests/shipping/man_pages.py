#!/usr/bin/env python3
"""The manual pages of section 3 held against the public header.

  man_pages.py HEADER MANDIR [SOURCE_DIR]

Fails when a public function has no page (or is named on two), when a page's synopsis differs
from the header's prototype, when a status or a GLZ_ name of the header is documented nowhere,
when a page refers to a page that does not exist, when a page's version is not the header's,
or when man warns about a page. Given the sources, it also reads from the code what the pages
must name: each status a call can return (the GLZ_ERROR_ names in its body and in the library's
functions it calls) on the call's page, each GLIFOZA_ variable the library reads (and each word
GLIFOZA_SIMD takes) under ENVIRONMENT of glifoza(3) and glifoza(1), and each file format the
font loader reads on the page of glz_load_psf2."""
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


def function_bodies(folders):
    """The bodies of the functions defined at the top level of the C++ files in the folders."""
    text = ""
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            if name.endswith(".cpp"):
                text += open(os.path.join(folder, name), encoding="utf-8").read() + "\n"
    bodies = {}
    for match in re.finditer(r"^[A-Za-z][^\n;]*?\b(\w+)\(([^;{]*?)\)\s*(?:const\s*)?\{\n(.*?)^\}",
                             text, re.S | re.M):
        bodies[match.group(1)] = bodies.get(match.group(1), "") + match.group(3)
    return bodies, text


def returned_statuses(bodies, text):
    """For each glz_ function, the statuses its body or the library functions it calls name."""
    macros = {}  # a macro that fails, as GLZ_CHECK_SCREEN does: the statuses of its definition
    for name, definition in re.findall(r"^#define (\w+)\(.*?\)((?:.*\\\n)*.*)$", text, re.M):
        macros[name] = set(re.findall(r"\bGLZ_ERROR_\w+", definition))
    memo = {}

    def of(name, stack):
        if name in memo:
            return memo[name]
        body = bodies[name]
        found = set(re.findall(r"\bGLZ_ERROR_\w+", body))
        for macro, statuses in macros.items():
            if re.search(r"\b%s\(" % macro, body):
                found |= statuses
        for callee in set(re.findall(r"\b(\w+)\(", body)):
            if callee in bodies and callee not in stack and not callee.startswith("glz_"):
                found |= of(callee, stack | {name})
        memo[name] = found
        return found

    return {name: of(name, {name}) for name in bodies if name.startswith("glz_")}


def source_facts(source):
    """What the code says the pages must name."""
    bodies, text = function_bodies([os.path.join(source, "library")])
    statuses = returned_statuses(bodies, text)
    variables, code = set(), ""
    for folder in ("library", "screen", "platform", "glyphs"):
        for root, _, names in os.walk(os.path.join(source, folder)):
            for name in names:
                if name.endswith((".cpp", ".h")):
                    code += open(os.path.join(root, name), encoding="utf-8").read()
    variables = set(re.findall(r'getenv\("(GLIFOZA_\w+)"\)', code))
    # The words GLIFOZA_SIMD takes: the names in the pixel paths' table.
    table = [os.path.join(root, name) for root, _, names in os.walk(os.path.join(source, "screen"))
             for name in names if name == "pixel_path.cpp"]
    paths = open(table[0], encoding="utf-8").read()
    simd_words = set(re.findall(r'\{"(\w+)",', paths))
    # The formats the font loader reads: each PSF version whose header it reads, and gzip.
    fonts = open(os.path.join(source, "glyphs", "psf2_font.cpp"), encoding="utf-8").read()
    formats = {"PSF" + v for v in re.findall(r"\bReadPsf(\d)Header\b", fonts)}
    loader = open(os.path.join(source, "library", "font_file.cpp"), encoding="utf-8").read()
    if "gzopen" in loader:
        formats.add("gzip")
    return statuses, variables, simd_words, formats


def environment_entries(path):
    """The ENVIRONMENT section of a page: variable -> the words of its entry."""
    entries, current = {}, None
    for line in sections(path).get("ENVIRONMENT", []):
        shown = roff_text(line).strip()
        if line.startswith(".TP"):
            current = None
        elif current is None and shown:
            current = shown.split()[0]
            entries[current] = ""
        elif current:
            entries[current] += " " + shown
    return entries


def check_sources(source, mandir, documented, problems):
    statuses, variables, simd_words, formats = source_facts(source)
    texts = {}
    for page in set(documented.values()):
        raw = open(os.path.join(mandir, page), encoding="utf-8").read()
        texts[page] = "\n".join(roff_text(l) for l in raw.splitlines())
    for name, returned in sorted(statuses.items()):
        page = documented.get(name)
        if page is None:
            continue
        for status in sorted(returned):
            if not re.search(r"\b%s\b" % status, texts[page]):
                problems.append(f"{page}: {name} can return {status}, which the page never names")
    man1 = os.path.join(source, "docs", "glifoza.1")
    for page in (os.path.join(mandir, "glifoza.3"), man1):
        entries = environment_entries(page)
        for variable in sorted(variables):
            if variable not in entries:
                problems.append(f"{os.path.basename(page)}: the library reads {variable}, "
                                "which ENVIRONMENT does not name")
        for word in sorted(simd_words):
            if not re.search(r"\b%s\b" % word, entries.get("GLIFOZA_SIMD", "")):
                problems.append(f"{os.path.basename(page)}: GLIFOZA_SIMD takes {word}, "
                                "which its entry does not name")
    page = documented.get("glz_load_psf2")
    for fmt in sorted(formats):
        if page and not re.search(r"\b%s\b" % fmt, texts[page]):
            problems.append(f"{page}: glz_load_psf2 reads {fmt}, which the page never names")
    return len(statuses), len(variables), len(formats)


def main():
    header, mandir = sys.argv[1], sys.argv[2]
    source = sys.argv[3] if len(sys.argv) > 3 else None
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
    if source:
        calls, variables, formats = check_sources(source, mandir, documented, problems)
        print(f"from the code: the statuses of {calls} calls, {variables} GLIFOZA_ variables, "
              f"{formats} font formats")
    for p in problems:
        print(p)
    print(f"manual pages: {len(pages)} pages, {len(documented)} of {len(functions)} functions, "
          f"{len(statuses)} statuses, {len(names)} GLZ_ names; {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
