#!/usr/bin/env python3
"""Splits one target's sources into unity batches whose files cannot clash.

Usage: unity_groups.py <source tree> <max files per batch> <source>...
Prints one line "<batch number> <source>" for each source that shares a
batch (a source printed nowhere compiles on its own), and "rename <name>"
for each constant the build renames per file.

A unity build compiles a batch as one translation unit, so what a file
declares for itself alone (an anonymous namespace, a static function, a
namespace-scope constant) meets what the other files of the batch declare.
Two files that declare the same name at file scope go to different batches,
overloads included (in one unit, a call could pick the other file's
overload without a word). A file that defines a macro compiles alone, and
files that open a namespace with a using-directive share a batch only with
files opening the same ones. File-scope declarations start in the first
column (the sources indent nothing else there); a name this misses shows
as a redefinition when the batch compiles, and re-running the configure
step after an edit regroups.

One exception keeps batches large: a constant named k<Name> that several
files of the target declare for themselves (each test file's kProject) and
no header they include names is renamed per file by a macro around each
file of the batch (kProject_unity_<hash>), which changes no behaviour.
"""
import os
import re
import sys

KEYWORDS = {
    "if", "for", "while", "switch", "return", "sizeof", "decltype", "alignof", "alignas",
    "static_assert", "void", "int", "bool", "char", "double", "float", "auto", "operator",
    "const", "constexpr", "static", "inline", "unsigned", "long", "short", "noexcept",
}
TYPE = re.compile(r"(?:template\s*<.*>\s*)?(?:struct|class|enum\s+class|enum\s+struct|enum|union)\s+(\w+)")
ALIAS = re.compile(r"using\s+(\w+)\s*=")
CALL = re.compile(r"([\w:~]+)\s*\(")
UNSCOPED_ENUM = re.compile(r"enum(?!\s+(?:class|struct)\b)(?:\s+\w+)?\s*(?::[^{]*)?\{?\s*$|enum(?!\s+(?:class|struct)\b)[^;]*\{.*\};")
ENUMERATOR = re.compile(r"(?:^|[{,])\s*([A-Za-z_]\w*)\s*(?==|,|$|\})", re.M)
VARIABLE = re.compile(r"(\w+)\s*(?:\[[^\]]*\])?\s*(?:=|\{)")


def file_scope(path):
    """The names a source declares at file scope, its using-directives, and
    whether it defines a macro."""
    names, usings, defines = set(), set(), False
    raw_end = None
    block_comment = False
    in_enum = False
    with open(path, encoding="utf-8", errors="replace") as source:
        for line in source:
            if in_enum:
                # An unscoped enumeration's enumerators live at file scope.
                if line.startswith("}"):
                    in_enum = False
                else:
                    names.update(ENUMERATOR.findall(line))
                continue
            if raw_end is not None:
                if raw_end in line:
                    raw_end = None
                continue
            if block_comment:
                if "*/" in line:
                    block_comment = False
                continue
            raw = re.search(r'R"([^(\s]*)\(', line)
            if raw and ')' + raw.group(1) + '"' not in line[raw.end():]:
                raw_end = ')' + raw.group(1) + '"'
            if line.startswith("/*") and "*/" not in line:
                block_comment = True
                continue
            if line.startswith("#define"):
                defines = True
                continue
            if not line.strip() or line[0] in " \t}#/{" or line.startswith("namespace"):
                continue
            text = line.strip()
            if text.startswith("using namespace"):
                usings.add(text)
                continue
            if text.startswith("extern") or (text.startswith("template") and text.endswith(">")):
                continue
            match = TYPE.match(text)
            if UNSCOPED_ENUM.match(text):
                in_enum = not text.endswith(";")
                if not in_enum:
                    names.update(ENUMERATOR.findall(text.split("{", 1)[-1]))
                if not match:
                    continue
            if match:
                if text.endswith(";") and "{" not in text and "=" not in text:
                    continue  # a declaration only
                names.add(match.group(1))
                continue
            match = ALIAS.match(text)
            if match:
                names.add(match.group(1))
                continue
            head = text.split("=")[0]
            match = CALL.search(head)
            if match:
                name = match.group(1)
                if "::" in name or name in KEYWORDS or name.isupper() or name.startswith("Q_"):
                    continue
                names.add(name)
                continue
            match = VARIABLE.search(text)
            if match and match.group(1) not in KEYWORDS:
                names.add(match.group(1))
    return names, frozenset(usings), defines


CONSTANT = re.compile(r"\bk[A-Z]\w*")


INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


def header_constants(tree, sources):
    """Every k<Name> word in the tree's headers the sources include, directly
    or through other headers."""
    words, seen = set(), set()
    todo = list(sources)
    while todo:
        path = todo.pop()
        try:
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
        except OSError:
            continue
        if path.endswith(".h"):
            words.update(CONSTANT.findall(text))
        for name in INCLUDE.findall(text):
            header = os.path.join(tree, name)
            if header not in seen:
                seen.add(header)
                todo.append(header)
    return words


def main():
    tree, limit = sys.argv[1], int(sys.argv[2])
    scopes = []
    for path in sys.argv[3:]:
        try:
            scopes.append((path, *file_scope(path)))
        except OSError:
            continue
    seen, shared = set(), set()
    for _, names, _, _ in scopes:
        shared |= seen & names
        seen |= names
    renamed = {n for n in shared if CONSTANT.fullmatch(n)}
    if renamed:
        renamed -= header_constants(tree, [path for path, *_ in scopes])
    for name in sorted(renamed):
        print("rename", name)
    batches = []  # [names, usings, files]
    for path, names, usings, defines in scopes:
        if defines:
            continue
        names = names - renamed
        for batch in batches:
            if len(batch[2]) < limit and batch[1] == usings and not (batch[0] & names):
                batch[0] |= names
                batch[2].append(path)
                break
        else:
            batches.append([set(names), usings, [path]])
    number = 0
    for _, _, files in batches:
        if len(files) < 2:
            continue
        for path in files:
            print(number, path)
        number += 1


if __name__ == "__main__":
    main()
