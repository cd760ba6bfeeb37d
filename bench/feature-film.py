#!/usr/bin/env python3
"""Writes a feature-length Fountain film for the benchmarks, made of a short one.

    bench/feature-film.py [--copies N] [--shots N] [SOURCE.fountain] OUTPUT.fountain

The source's title page once, then its body N times (7 by default). Every scene heading of
copy k (k from 2) ends in " - PART k", so that no two scenes share a heading. The forced
headings (".INSIDE") stay headings in the first --shots copies (1 by default) and become
forced action ("!INSIDE") in the others, which keeps the page count and lowers the scene
count: from the-last-birthday-card.fountain, 198 scenes on 116 body pages.
"""

import argparse
import os
import re
import sys

HEADING = re.compile(r"^(INT|EXT|EST|INT\./EXT|INT/EXT|I/E)[. ]", re.IGNORECASE)


def body_copy(lines, copy, shots):
    out = []
    for line in lines:
        suffix = " - PART %d" % copy if copy > 1 else ""
        if line.startswith(".") and not line.startswith(".."):
            out.append(line + suffix if copy <= shots else "!" + line[1:])
        elif HEADING.match(line):
            out.append(line + suffix)
        elif line.startswith("#"):
            # Sections: one act per copy, named apart.
            out.append(line + suffix)
        else:
            out.append(line)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "tests", "data", "screenplays",
                           "the-last-birthday-card.fountain")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--copies", type=int, default=7)
    parser.add_argument("--shots", type=int, default=1)
    parser.add_argument("paths", nargs="+")
    options = parser.parse_args()
    source, output = (default, options.paths[0]) if len(options.paths) == 1 else options.paths

    with open(source, encoding="utf-8", newline="") as f:
        lines = f.read().replace("\r\n", "\n").split("\n")
    # The title page ends at the first blank line.
    end = lines.index("") if "" in lines else 0
    title, body = lines[:end + 1], lines[end + 1:]
    while body and body[-1] == "":
        body.pop()

    film = list(title)
    for copy in range(1, options.copies + 1):
        film += body_copy(body, copy, options.shots)
        film.append("")
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(film) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
