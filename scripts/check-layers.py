#!/usr/bin/env python3
"""Fails when an include runs against the order of the layers.

The layers, lowest first:
    common < settings < state < site < loader < lists, consumers, analysis < gui, cli
A file may include its own layer and any lower one, never a higher one; the
core folders of one layer may include each other, the two programs never do.
Every core file lives in a layer's folder, none at the core's root.

Each quoted include is resolved as the compiler does (the including file's
folder, then the include roots of its target), so "settings/x.h" from the
window program finds the window's settings folder before the core's.
"""

import re
import sys
from pathlib import Path

CORE_LAYERS = {
    "common": 0,
    "settings": 1,
    "state": 2,
    "site": 3,
    "loader": 4,
    "lists": 5,
    "consumers": 5,
    "analysis": 5,
}
PROGRAM_RANK = 6
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main() -> int:
    # Absolute, as the resolved include targets are: a relative root would
    # make every target look outside src/ and pass unchecked.
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent.parent).resolve()
    src = root / "src"
    core = src / "core"
    roots = {"core": [core], "gui": [src / "gui", core], "cli": [src / "cli", core]}

    def layer_of(path: Path):
        """(name, rank) of a source file, or None outside src/."""
        rel = path.relative_to(src).parts
        if rel[0] in ("gui", "cli"):
            return rel[0], PROGRAM_RANK
        if rel[0] == "core":
            if len(rel) == 2:
                return "core root", -1
            return rel[1], CORE_LAYERS.get(rel[1], -1)
        return None

    faults = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        program = path.relative_to(src).parts[0]
        own, rank = layer_of(path)
        shown = path.relative_to(root)
        if rank < 0:
            faults.append(f"{shown}: not in a layer's folder ({', '.join(CORE_LAYERS)})")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            name = match.group(1)
            line = text.count("\n", 0, match.start()) + 1
            candidates = [path.parent / name] + [r / name for r in roots[program]]
            target = next((c.resolve() for c in candidates if c.is_file()), None)
            if target is None:
                continue  # generated (moc) or a system header
            try:
                target_layer = layer_of(target)
            except ValueError:
                continue  # outside src/
            if target_layer is None:
                continue
            other, other_rank = target_layer
            backward = other_rank > rank or other_rank < 0
            crossed = rank == PROGRAM_RANK and other_rank == PROGRAM_RANK and other != own
            if backward or crossed:
                faults.append(f"{shown}:{line}: {own} includes {name} of {other}")

    for fault in faults:
        print(fault)
    if faults:
        order = "common < settings < state < site < loader < lists, consumers, analysis < gui, cli"
        print(f"{len(faults)} include(s) against the layer order: {order}")
        return 1
    print(f"layers: {len(files)} files, every include follows the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
