#!/usr/bin/env python3
"""Fails when a source file includes a file of a layer above its own.

Each folder of src/ is a layer (one library); a few have subfolders with an
order of their own. A folder may include itself and what its rule lists.
"""
import pathlib
import re
import sys

src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2] / "src")

BASE = {
    "platform": set(),
    "sprites": {"platform"},
    "store": {"sprites", "platform"},
    "pets": {"store", "sprites", "platform"},
    "kit": {"platform"},
    "app": {"pets", "store", "sprites", "kit", "platform"},
    "ui": {"app", "pets", "store", "sprites", "kit", "platform"},
    "modes": {"ui", "app", "pets", "store", "sprites", "kit", "platform"},
}
BASE["main"] = set(BASE) | {"main"}

# Subfolders below the shell of a layer: (folder, what of the layer it may not include).
INNER = {
    "ui/look": ("ui/pages", "ui/"),
    "ui/pages": ("ui/",),
    "kit/demo": ("kit/update",),
    "kit/update": ("kit/demo",),
}

include = re.compile(r'^\s*#\s*include\s+"([a-z]+)/([^"]+)"', re.M)
faults = []
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    rel = path.relative_to(src).as_posix()
    layer = rel.split("/")[0]
    inner = next((f for f in INNER if rel.startswith(f + "/")), None)
    for m in include.finditer(path.read_text(encoding="utf-8")):
        target_layer, rest = m.group(1), m.group(2)
        target = f"{target_layer}/{rest}"
        if target_layer != layer and target_layer not in BASE.get(layer, set()):
            faults.append(f"{rel}: includes {target} from a layer above or beside it")
        elif inner and target_layer == layer:
            for banned in INNER[inner]:
                if banned.endswith("/"):
                    # the layer's own top folder (its shell)
                    if "/" not in rest:
                        faults.append(f"{rel}: includes {target}, the shell above it")
                elif target.startswith(banned + "/"):
                    faults.append(f"{rel}: includes {target}")

print("\n".join(faults) if faults else f"layers: no include runs upward under {src}")
sys.exit(1 if faults else 0)
