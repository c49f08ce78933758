#!/usr/bin/env python3
"""Writes the reference tables the utility tests compare against.

Expected values come from Python's own codecs (strict UTF-8 decoder, base64,
urllib.parse.unquote_to_bytes), an implementation independent of ours.
Run from this folder: python3 gen_utils_fixtures.py
"""
import base64
import random
import urllib.parse

rng = random.Random(20261219)


def rand_utf8_case():
    parts = []
    for _ in range(rng.randint(0, 6)):
        kind = rng.random()
        if kind < 0.45:
            # a valid scalar value of any length class
            cls = rng.choice([(0, 0x7F), (0x80, 0x7FF), (0x800, 0xFFFF), (0x10000, 0x10FFFF)])
            cp = rng.randint(*cls)
            if 0xD800 <= cp <= 0xDFFF:
                cp = 0x41
            parts.append(chr(cp).encode("utf-8"))
        elif kind < 0.6:
            # an encoded surrogate, overlong form or value above U+10FFFF
            parts.append(rng.choice([b"\xed\xa0\x80", b"\xed\xbf\xbf", b"\xc0\xaf", b"\xc1\xbf",
                                     b"\xe0\x80\xaf", b"\xf0\x80\x80\xaf", b"\xf4\x90\x80\x80",
                                     b"\xf5\x80\x80\x80", b"\xf8\x88\x80\x80\x80"]))
        elif kind < 0.75:
            # a truncated multi-byte sequence
            full = chr(rng.randint(0x80, 0x10FFFF) if rng.random() < 0.5 else 0xE9).encode("utf-8", "surrogatepass")
            parts.append(full[:rng.randint(1, len(full) - 1)] if len(full) > 1 else full)
        else:
            parts.append(bytes(rng.randint(0, 255) for _ in range(rng.randint(1, 3))))
    return b"".join(parts)


def write_utf8(path, count):
    with open(path, "w") as f:
        f.write("# hex-bytes valid first-bad-offset code-points(hex, up to first bad)\n")
        for _ in range(count):
            data = rand_utf8_case()
            try:
                text = data.decode("utf-8", "strict")
                valid, bad, good = 1, len(data), text
            except UnicodeDecodeError as e:
                valid, bad = 0, e.start
                good = data[:e.start].decode("utf-8", "strict")
            cps = ",".join("%X" % ord(c) for c in good)
            f.write("%s %d %d %s\n" % (data.hex() or "-", valid, bad, cps or "-"))


def write_base64(path, count):
    with open(path, "w") as f:
        f.write("# hex-bytes base64\n")
        for _ in range(count):
            data = bytes(rng.randint(0, 255) for _ in range(rng.randint(0, 40)))
            f.write("%s %s\n" % (data.hex() or "-", base64.b64encode(data).decode("ascii") or "-"))


def write_percent(path, count):
    alphabet = "%%%0123456789abcdefABCDEFgxyz+ \x01\x7f"
    with open(path, "w") as f:
        f.write("# hex-of-input hex-of-unquote_to_bytes\n")
        for _ in range(count):
            text = "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 12)))
            out = urllib.parse.unquote_to_bytes(text)
            f.write("%s %s\n" % (text.encode("latin-1").hex() or "-", out.hex() or "-"))


write_utf8("utf8_strict_cases.txt", 600)
write_base64("base64_cases.txt", 200)
write_percent("percent_cases.txt", 300)
