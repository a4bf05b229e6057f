"""Cuts the game's font down to the characters its texts use, for the page.

Usage: font_subset.py FONT FACE-INDEX OUTPUT FILE...

The characters are printable ASCII, every non-ASCII character of the given
files (the game's sources and its data tables: everything the game can
write on the screen comes from one of them) and the ideograph the kit
measures a face's height with. fontTools' subsetter keeps the outlines,
hints and metrics of those glyphs, so the texts draw as on the desktop.
"""

import os
import subprocess
import sys
import tempfile

# The kit measures the height of a face on this glyph (國's simple form).
KIT_MEASURE_CHARACTERS = "\u56fd"


def main():
    font, index, output = sys.argv[1:4]
    characters = {chr(code) for code in range(0x20, 0x7F)}
    characters.update(KIT_MEASURE_CHARACTERS)
    for path in sys.argv[4:]:
        with open(path, encoding="utf-8") as f:
            characters.update(ch for ch in f.read() if ord(ch) >= 0x80)
    codes = ",".join(f"U+{ord(ch):04X}" for ch in sorted(characters))
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        unicodes = os.path.join(folder, "unicodes.txt")
        with open(unicodes, "w", encoding="ascii") as f:
            f.write(codes)
        part = output + ".part"
        subprocess.run(["pyftsubset", font, f"--font-number={index}",
                        f"--unicodes-file={unicodes}", f"--output-file={part}", "--notdef-outline",
                        "--name-IDs=*", "--name-languages=*"], check=True)
        os.replace(part, output)
    print(f"{output}: {len(characters)} characters")


if __name__ == "__main__":
    main()
