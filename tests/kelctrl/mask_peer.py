# Checks answers of the mask pattern machine against python3-regex. Each input line holds the
# pattern (in Python's syntax), the text and the machine's answer, the first two in hex (an
# empty text as '-').
# Prints one line per disagreement.
import sys

import regex

FLAGS = regex.ASCII | regex.MULTILINE

for line in open(sys.argv[1], encoding="ascii"):
    hex_pattern, hex_text, answer = line.split()
    pattern = bytes.fromhex(hex_pattern).decode("latin-1")
    text = "" if hex_text == "-" else bytes.fromhex(hex_text).decode("latin-1")
    answer = int(answer)
    rx = regex.compile(pattern, FLAGS)
    full = rx.fullmatch(text) is not None
    partial = rx.fullmatch(text, partial=True)
    if full or answer == len(text):
        ok = full and answer == len(text)
    elif answer == -4:
        ok = partial is not None and partial.partial
    else:
        m = regex.compile(pattern, FLAGS | regex.POSIX).match(text)
        ok = (m is None and answer == -1) or (m is not None and m.end() == answer)
    if not ok:
        print("%r %r %d" % (pattern, text, answer))
