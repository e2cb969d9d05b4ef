#!/usr/bin/env python3
"""Fails when a source file includes a project header from a layer above its own.

The layers, bottom to top (a file may include from its own layer or any below):
  core; json, platform; config, tray; hardware; algo; daemon; ui; startup, app, setup; main.cpp
A file's layer is the first folder of its path under src/ (its win32/ and posix/
subfolders belong to the same layer). There is no list of exceptions: a file that
needs something from above is in the wrong place, or the thing it needs is.
"""
import pathlib
import re
import sys

LAYERS = [
    ["core"],
    ["json", "platform"],
    ["config", "tray"],
    ["hardware"],
    ["algo"],
    ["daemon"],
    ["ui"],
    ["startup", "app", "setup"],
    ["main.cpp"],
]
RANK = {name: rank for rank, names in enumerate(LAYERS) for name in names}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main() -> int:
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".inl") or not path.is_file():
            continue
        rel = path.relative_to(src)
        own = rel.parts[0]
        if own not in RANK:
            faults.append(f"{rel}: folder '{own}' has no layer")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if "/" not in target:
                # A file beside the includer (same folder, same layer).
                continue
            layer = target.split("/", 1)[0]
            if layer not in RANK:
                faults.append(f"{rel}:{number}: includes \"{target}\", not in a known layer")
            elif RANK[layer] > RANK[own]:
                faults.append(f"{rel}:{number}: {own} includes \"{target}\" from the layer above ({layer})")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"include direction: {len(faults)} include(s) climb the layers", file=sys.stderr)
        return 1
    print("include direction: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
