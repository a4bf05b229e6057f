"""Writes the web kit's CP932 tables (a C++ source) from the C library's converter.

Usage: cp932_table.py OUTPUT.cpp

Decoding: what each single byte is, and for every byte the converter takes as
the first of two, the character of each second byte. Encoding: every Unicode
character of the Basic Multilingual Plane that has a CP932 form, in order,
with its bytes (CP932 has nothing beyond that plane).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cp932_codec  # noqa: E402


def main():
    output = sys.argv[1]
    single = []
    leads = []
    for byte in range(256):
        result = cp932_codec.decode(bytes([byte]))
        if isinstance(result, str) and result != "EINVAL" and result != "EILSEQ":
            single.append(ord(result))
        else:
            single.append(0xFFFF)
            if result == "EINVAL":
                leads.append(byte)
    rows = []
    for lead in leads:
        row = []
        for trail in range(256):
            result = cp932_codec.decode(bytes([lead, trail]))
            ok = isinstance(result, str) and len(result) == 1 and result not in ("EINVAL", "EILSEQ")
            row.append(ord(result) if ok else 0xFFFF)
        rows.append(row)
    pairs = []
    for code in range(0x10000):
        if 0xD800 <= code <= 0xDFFF:
            continue
        try:
            encoded = cp932_codec.encode(chr(code))
        except ValueError:
            continue
        value = encoded[0] if len(encoded) == 1 else (encoded[0] << 8) | encoded[1]
        pairs.append((code, value, len(encoded)))

    lead_index = [0] * 256
    for number, lead in enumerate(leads):
        lead_index[lead] = number + 1

    def table(values, per_line=12):
        lines = []
        for start in range(0, len(values), per_line):
            lines.append("    " + ", ".join(values[start:start + per_line]) + ",")
        return "\n".join(lines)

    text = [
        "// Made by tools/web/cp932_table.py from the C library's CP932 converter",
        "// when the web build is made; not kept in the source tree.",
        '#include "platform/web/cp932_table.h"',
        "",
        "namespace kit::detail::cp932_table {",
        "",
        "const std::uint16_t kSingle[256] = {",
        table([f"0x{v:04X}" for v in single]),
        "};",
        "",
        "const std::uint8_t kLeadRow[256] = {",
        table([str(v) for v in lead_index], 24),
        "};",
        "",
        f"const std::uint16_t kDouble[{len(rows)}][256] = {{",
    ]
    for row in rows:
        text.append("  {")
        text.append(table([f"0x{v:04X}" for v in row]))
        text.append("  },")
    text += [
        "};",
        "",
        f"const Encoding kEncoding[{len(pairs)}] = {{",
        table([f"{{0x{c:04X}, 0x{v:04X}, {n}}}" for c, v, n in pairs], 4),
        "};",
        f"const std::size_t kEncodingCount = {len(pairs)};",
        "",
        "}  // namespace kit::detail::cp932_table",
        "",
    ]
    with open(output + ".part", "w", encoding="ascii") as out:
        out.write("\n".join(text))
    os.replace(output + ".part", output)


if __name__ == "__main__":
    main()
