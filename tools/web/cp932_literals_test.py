"""Cases for cp932_literals.py: which text becomes CP932 escapes and which stays."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cp932_literals import LiteralError, rewrite  # noqa: E402

CASES = [
    # (what, source, expected)
    ("a plain literal", 'f("あ");', 'f("\\202\\240");'),
    # ソ's second byte is a backslash: only an escape keeps it a character.
    ("a second byte that is a backslash", '"ソ"', '"\\203\\134"'),
    ("a digit after a character stays a digit", '"ト01"', '"\\203\\14701"'),
    ("wave dash as the desktop compiler writes it", '"〜"', '"\\201\\140"'),
    ("a character literal", "c == 'あ'", "c == '\\202\\240'"),
    ("an escaped quote inside", '"\\"あ\\""', '"\\"\\202\\240\\""'),
    ("comments are left alone", '// あ "い"\n/* う */ x', '// あ "い"\n/* う */ x'),
    ("a digit separator is no character literal", "1'000 + f('あ')", "1'000 + f('\\202\\240')"),
    ("UTF-8 literals stay UTF-8", 'u8"あ" u"あ" U"あ" L"あ"', 'u8"あ" u"あ" U"あ" L"あ"'),
    ("an ASCII raw literal is left alone", 'R"(a\\b)"', 'R"(a\\b)"'),
    ("an include line", '#include "app/x.h"', '#include "app/x.h"'),
]

FAILURES = [
    ("non-ASCII text in a raw literal", 'R"(あ)"'),
    ("a character CP932 lacks", '"\U0001F600"'),
    ("an unterminated literal", '"abc\n'),
]


def main():
    failed = 0
    for what, source, expected in CASES:
        got = rewrite(source, "case")
        if got != expected:
            print(f"FAIL {what}: {source!r} gave {got!r}, expected {expected!r}")
            failed += 1
    for what, source in FAILURES:
        try:
            got = rewrite(source, "case")
        except LiteralError:
            continue
        print(f"FAIL {what}: {source!r} was accepted as {got!r}")
        failed += 1
    total = len(CASES) + len(FAILURES)
    print(f"{total - failed} of {total} cases pass")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
