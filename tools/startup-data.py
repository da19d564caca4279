#!/usr/bin/env python3
"""startup-data.py [BUILD]: writes src/app/startup_data.txt, the read-only data
sections of data/app.so that the start to the settled sign-in form reads.

The library's link lays them first and side by side in a section of their own
before `.rodata` (src/CMakeLists.txt), as it lays the start's functions
(src/app/startup_functions.txt, written by tools/startup-functions.sh, which
runs this tool after it): the kernel maps a library's file some pages around
each fault, so data the start reads spread over all of `.rodata` would keep
all of it resident in the idle program.

The data is found from the object files the build links the library from
(ninja's record of its link): the sections of the listed functions (and the
static initialisers) name, through their relocations, the data they use; data names further data (a virtual table its
type information and that its name, a meta-object its strings), followed to
the end, while a function's code is followed only when the list names it.
A section the list does not name still works: it is only laid after these.

Each line is a section name (a section of one function or object, the same
in every object file that has it) or a source file and a section of its
object (the strings and constants of the whole file).
"""
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "build"))
functions_list = os.path.join(here, "src", "app", "startup_functions.txt")
out = os.path.join(here, "src", "app", "startup_data.txt")

library = os.path.join(build, "data", "app.so")
if not os.path.isfile(library):
    sys.exit(f"build first: {library} is missing")
if not os.path.isfile(os.path.join(build, "build.ninja")):
    sys.exit(f"{build} is not a Ninja build (configure it with -G Ninja)")

SECTION = re.compile(r"^\s*\[\s*(\d+)\]\s+(\S+)\s+(\S+)\s+[0-9a-f]+\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+\S*\s+(\d+)\s+(\d+)\s+\d+$")
SYMBOL = re.compile(r"^\s*(\d+):\s+[0-9a-f]+\s+\d+\s+\S+\s+(\S+)\s+\S+\s+(\S+)\s*(\S*)")
# Named by their file offset: the heading shortens long section names.
RELOCATIONS = re.compile(r"^Relocation section '.*' at offset 0x([0-9a-f]+) ")
RELOCATION = re.compile(r"^[0-9a-f]{16}\s+([0-9a-f]{16})\s")
# The sections a whole source file's strings and constants share: named
# alike in every object, so the list names them with their source.
FILE_WIDE = re.compile(r"^\.rodata(\.str\d+\.\d+|\.cst\d+)?$")


def read_object(path):
    """Sections (index -> (name, size)), symbols, relocations (section -> symbols)."""
    text = subprocess.run(["readelf", "-W", "-S", "-s", "-r", path], capture_output=True,
                          text=True, check=True).stdout
    sections, symbols, relocations = {}, {}, {}
    rela_target = {}
    part, current = None, None
    for line in text.splitlines():
        if line.startswith("Section Headers:"):
            part = "sections"
            continue
        if line.startswith("Symbol table '.symtab'"):
            part = "symbols"
            continue
        m = RELOCATIONS.match(line)
        if m:
            part = "relocations"
            current = relocations.setdefault(rela_target[int(m.group(1), 16)], [])
            continue
        if part == "sections":
            m = SECTION.match(line)
            if m:
                index, name, kind, offset, size, _link, info = m.groups()
                sections[int(index)] = (name, int(size, 16))
                if kind == "RELA":
                    rela_target[int(offset, 16)] = int(info)
        elif part == "symbols":
            m = SYMBOL.match(line)
            if m:
                number, bind, ndx, name = m.groups()
                symbols[int(number)] = (bind, None if ndx in ("UND", "ABS", "COM") else int(ndx), name)
        elif part == "relocations":
            m = RELOCATION.match(line)
            if m:
                current.append(int(m.group(1), 16) >> 32)
    return path, sections, symbols, relocations


def linked_objects():
    """The object files the build links data/app.so from (ninja's record)."""
    text = subprocess.run(["ninja", "-C", build, "-t", "query", "data/app.so"], capture_output=True,
                          text=True, check=True).stdout
    inputs, part = [], None
    for line in text.splitlines():
        if line.startswith("  ") and not line.startswith("    "):
            part = line.split()[0]
        elif part == "input:" and line.strip().endswith(".o"):
            inputs.append(os.path.join(build, line.strip()))
    if not inputs:
        sys.exit(f"ninja names no object files of {library}")
    return sorted(inputs)


def source_of(path):
    """An object's source, as the object's path within its target's folder."""
    source = re.sub(r"^.*?/CMakeFiles/[^/]+\.dir/", "", path)[:-len(".o")]
    # The generated sources lie in folders named by a hash of the source
    # folder's path: named by their file name alone.
    if re.match(r"[^/]+_autogen/", source):
        source = os.path.basename(source)
    return source


def main():
    paths = linked_objects()
    with ThreadPoolExecutor(max_workers=4) as pool:
        objects = list(pool.map(read_object, paths))

    # A function's section is ".text." and its name; its cold part (named as
    # the function and ".cold"), or the whole of a function only called on
    # failures, lies in its ".text.unlikely." section.
    hot, cold = set(), set()
    with open(functions_list) as f:
        for line in f:
            name = line.strip()
            if not name or name.startswith("#"):
                continue
            if name.endswith(".cold"):
                cold.add(".text.unlikely." + name[:-len(".cold")])
            else:
                hot.add(".text." + name)

    def ran(sections, name):
        if name in hot or name in cold or name == ".text.startup" or name.startswith(".text.startup."):
            return True
        whole = name.startswith(".text.unlikely.") and ".text." + name[len(".text.unlikely."):]
        return bool(whole) and whole in hot and whole not in sections

    # Where each global symbol is defined: (object, section index).
    defined = {}
    for obj, (path, sections, symbols, _) in enumerate(objects):
        for bind, ndx, name in symbols.values():
            if ndx is not None and bind in ("GLOBAL", "WEAK", "UNIQUE") and name:
                defined.setdefault(name, (obj, ndx))

    seen = set()
    todo = []
    for obj, (path, sections, _, _) in enumerate(objects):
        names = {name for name, _size in sections.values()}
        for index, (name, _size) in sections.items():
            if ran(names, name):
                seen.add((obj, index))
                todo.append((obj, index))
    while todo:
        obj, index = todo.pop()
        _path, sections, symbols, relocations = objects[obj]
        for number in relocations.get(index, ()):
            bind, ndx, name = symbols.get(number, (None, None, ""))
            target = (obj, ndx) if ndx is not None else defined.get(name)
            if target is None or target in seen:
                continue
            target_name = objects[target[0]][1][target[1]][0]
            # Code is followed only where the start runs it.
            if target_name.startswith(".text"):
                continue
            seen.add(target)
            todo.append(target)

    lines, size = set(), 0
    for obj, index in seen:
        path, sections, _, _ = objects[obj]
        name, section_size = sections[index]
        if not name.startswith(".rodata"):
            continue
        if FILE_WIDE.match(name):
            entry = f"{source_of(path)} {name}"
        else:
            entry = name
        if entry not in lines:
            lines.add(entry)
            size += section_size
    with open(out + ".new", "w") as f:
        f.write("# The read-only data sections of data/app.so that the start to the settled\n"
                "# sign-in form reads, laid side by side in the library. Written by\n"
                "# tools/startup-data.py (tools/startup-functions.sh runs it).\n")
        for entry in sorted(lines):
            f.write(entry + "\n")
    os.replace(out + ".new", out)
    print(f"{len(lines)} sections ({size // 1024} kB before merging) in {out}")


main()
