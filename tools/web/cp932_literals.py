"""Copies a game source with its narrow text literals in CP932.

Usage: cp932_literals.py SOURCE OUTPUT DISPLAY-NAME

The desktop compiler turns the game's UTF-8 literals into CP932 itself
(-fexec-charset=CP932); the browser's compiler knows only UTF-8. So every
non-ASCII character inside a plain "..." or '...' literal becomes the octal
escapes of its CP932 bytes (always three digits, so a digit after it stays a
digit), from the same converter the desktop compiler uses. Comments, u8/u/U/L
literals and everything else are copied as they are; a raw literal holding
non-ASCII text stops the build, since it cannot hold escapes. Line numbers
stay as they were, and a #line names the original file.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cp932_codec  # noqa: E402


class LiteralError(Exception):
    pass


def escape(text, where):
    out = []
    for character in text:
        if ord(character) < 0x80:
            out.append(character)
            continue
        try:
            encoded = cp932_codec.encode(character)
        except ValueError:
            raise LiteralError(f"{where}: {character!r} (U+{ord(character):04X}) has no CP932 form")
        out.extend(f"\\{byte:03o}" for byte in encoded)
    return "".join(out)


def line_of(text, position):
    return text.count("\n", 0, position) + 1


def rewrite(text, name):
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            i = end
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            # A number, with its ' digit separators.
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] in "._'" or
                             (text[j] in "+-" and text[j - 1] in "eEpP")):
                j += 1
            out.append(text[i:j])
            i = j
        elif c.isalpha() or c == "_" or ord(c) >= 0x80 and c not in "\"'":
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            word = text[i:j]
            out.append(word)
            i = j
            if i < n and text[i] == '"' and word in ("R", "u8R", "uR", "UR", "LR"):
                open_paren = text.find("(", i)
                delimiter = text[i + 1:open_paren]
                end = text.find(")" + delimiter + '"', open_paren)
                if end < 0:
                    raise LiteralError(f"{name}:{line_of(text, i)}: unterminated raw literal")
                end += len(delimiter) + 2
                body = text[i:end]
                if word == "R" and any(ord(ch) >= 0x80 for ch in body):
                    raise LiteralError(f"{name}:{line_of(text, i)}: non-ASCII text in a raw literal")
                out.append(body)
                i = end
            elif i < n and text[i] in "\"'" and word in ("u8", "u", "U", "L"):
                end = literal_end(text, i, name)
                out.append(text[i:end])
                i = end
        elif c in "\"'":
            end = literal_end(text, i, name)
            out.append(escape(text[i:end], f"{name}:{line_of(text, i)}"))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def literal_end(text, start, name):
    quote = text[start]
    i = start + 1
    while i < len(text):
        if text[i] == "\\":
            i += 2
            continue
        if text[i] == quote:
            return i + 1
        if text[i] == "\n":
            break
        i += 1
    raise LiteralError(f"{name}:{line_of(text, start)}: unterminated literal")


def main():
    source, output, name = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    try:
        result = f'#line 1 "{name}"\n' + rewrite(text, name)
    except LiteralError as error:
        sys.exit(f"error: {error}")
    os.makedirs(os.path.dirname(output), exist_ok=True)
    # An unchanged copy is left alone, so what includes it is not rebuilt.
    if os.path.exists(output):
        with open(output, encoding="ascii", errors="replace") as f:
            if f.read() == result:
                return
    with open(output + ".part", "w", encoding="utf-8") as f:
        f.write(result)
    os.replace(output + ".part", output)


if __name__ == "__main__":
    main()
