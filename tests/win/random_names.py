#!/usr/bin/env python3
"""Random rows for the kit's hosts, in the cases file's form (tests/win/ansi_name_cases.sh): file
names, texts, classes and titles drawn from a grammar of the strings that have tripped a conversion
to ANSI before, with the fixtures and the windows they need. The rows carry no expected answer:
tests/win/name_oracle.c computes it with the wide calls, in the code page under test.

  random_names.py SEED ROWS CODE_PAGE ROOT CASES_FILE WINDOWS_FILE

ROOT (a Linux folder, made here) receives the fixtures; the cases file names them relative to it,
which a host makes its current folder. WINDOWS_FILE lists the windows to hold open, one
"class<TAB>title" a line. The code page only decides the bytes written into fixtures, so that a
text the code page spells is found where it is written spread out; every row is asked as it stands.

Each name or text gets twins: what best fit, the locale's comparison or a code page's own quirks
could make of it (NFC and NFKC forms, characters without their marks, the best fit of a few
characters, the yen sign read as a backslash). A twin file holds the answer the name's own file
does not, and a twin window is held beside the window, so that a host that asks for a twin instead
of the string it was given answers wrong where the oracle does not.
"""
import os
import random
import sys
import unicodedata

ASCII_WORDS = ["app", "cfg", "Data", "MyApp", "Setup", "v2", "Qz", "x", "Program Files", "log"]
ATOMS = {
    "latin": ["é", "ü", "ß", "Ø", "ñ", "Å", "ç"],
    # Canonical equivalents: decomposed letters, and signs that are a letter's twin.
    "canonical": ["e\u0301", "A\u030a", "\u212b", "\u2126", "o\u0308"],
    # Compatibility characters: NFKC or a locale's comparison takes each for another.
    "compatibility": ["\u212a", "\uff21", "\uff4d", "\u2460", "\ufb01", "\u00b5", "\u2163", "\u3000"],
    # Best fit's favourites, in one code page or another.
    "best_fit": ["Ā", "ĭ", "ł", "Ő", "ŝ", "\u037e", "\u02cb", "\u2019", "\u2013", "\u0410", "\u0391"],
    # Double-byte characters, some with a trail byte 0x5C (ソ 表 能 予 in 932, 淺 in 936).
    "double_byte": ["ソ", "表", "能", "予", "淺", "中文", "データ", "設定", "安装", "数据"],
    "yen": ["\u00a5", "\u203e"],
    "cyrillic": ["Данные", "Установка", "ё"],
    # In no code page of the test.
    "outside": ["📦", "ა", "Ա", "क", "ก"],
    "comma": [",", ", ", "\uff0c", "\ufe50"],
    # Characters a locale's comparison ignores: a comparison of one of them with "" finds them equal.
    "ignorable": ["\u00ad", "\u200b", "\ufeff", "\u2060"],
}
# What best fit makes of a few characters, the twins it would open instead.
BEST_FIT = {
    "Ā": "A", "ĭ": "i", "ł": "l", "Ő": "O", "ŝ": "s", "\u037e": ";", "\u02cb": "`",
    "\u2019": "'", "\u2013": "-", "\u0410": "A", "\u0391": "A", "\u212a": "K", "\u212b": "Å",
    "\u2126": "Ω", "\uff21": "A", "\uff4d": "m", "\u00b5": "μ", "\u203e": "~", "ё": "е",
}
FORBIDDEN = set('<>:"/\\|?*')
MARKER = "Migrated"
ENCODINGS = {"1252": "cp1252", "932": "cp932", "1251": "cp1251", "936": "gbk"}


def atom(rng):
    kind = rng.choice(["ascii", "ascii"] + list(ATOMS) + ["cjk_compat", "long"])
    if kind == "ascii":
        if rng.random() < 0.5:
            return rng.choice(ASCII_WORDS)
        return "".join(rng.choice("abcdefghijkXYZ0123") for _ in range(rng.randint(1, 6)))
    if kind == "cjk_compat":
        return chr(rng.randint(0xF900, 0xF9FF))
    if kind == "long":
        unit = rng.choice(["Long", "長い", "Длинный", "x"])
        return unit * rng.randint(40 // len(unit), 90 // len(unit))
    return rng.choice(ATOMS[kind])


def part(rng, atoms, limit):
    """A name part of 1 to `atoms` atoms, at most `limit` units, neither empty nor ending in a dot
    or a space (Windows drops those from a name's last part)."""
    text = "".join(atom(rng) for _ in range(rng.randint(1, atoms)))
    text = "".join(c for c in text if c not in FORBIDDEN)[:limit].rstrip(". ").lstrip(" ")
    return text or "x"


def twins(text):
    """What another reading of text could be taken for, text itself left out."""
    forms = {unicodedata.normalize("NFC", text), unicodedata.normalize("NFKC", text),
             "".join(c for c in unicodedata.normalize("NFD", text) if not unicodedata.combining(c)),
             "".join(BEST_FIT.get(c, c) for c in text), text.replace("\u00a5", "\\")}
    forms.discard(text)
    return sorted(forms)


def spread(data):
    return b" ".join(bytes([b]) for b in data)


def encoded(text, code_page):
    try:
        return text.encode(ENCODINGS[code_page])
    except UnicodeEncodeError:
        return None


def fixture(path, pieces):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.isdir(path):
        return
    with open(path, "wb") as out:
        out.write(b"settings\0" + b"".join(piece + b"\0" for piece in pieces))


def marker_pieces(texts, code_page):
    """The spread ANSI bytes of each text the code page spells."""
    pieces = []
    for text in texts:
        data = encoded(text, code_page)
        if data is not None:
            pieces.append(spread(data))
    return pieces


def file_row(rng, index, root, code_page):
    """A name-focused row: the marker, asked of a random path whose twins hold the other answer."""
    folder = f"r{index}"
    parts = [part(rng, 3, 45) for _ in range(rng.randint(1, 3))]
    leaf = part(rng, 2, 30) + rng.choice(["", ".cfg", ".txt"])
    relative = "/".join(parts + [leaf])
    kind = rng.choice(["marked", "marked", "unmarked", "missing", "no_folder", "folder"])
    target = os.path.join(root, folder, relative)
    marked = [spread(MARKER.encode())]
    plain = [MARKER.encode()]
    if kind in ("marked", "unmarked"):
        fixture(target, marked if kind == "marked" else plain)
    elif kind == "missing":
        os.makedirs(os.path.dirname(target), exist_ok=True)
    elif kind == "folder":
        os.makedirs(target, exist_ok=True)
    for twin in twins(relative):
        # The yen sign's twin reads it as a backslash: a folder of its own.
        twin = twin.replace("\\", "/")
        if "//" in twin or twin.startswith("/") or twin.endswith("/"):
            continue
        path = os.path.join(root, folder, twin)
        if not os.path.exists(path):
            try:
                fixture(path, plain if kind == "marked" else marked)
            except OSError:
                pass
    asked = (folder + "/" + relative).replace("/", "\\")
    decoration = rng.random()
    if decoration < 0.1:
        asked += rng.choice([" ", ".", ". .", "  "])
    elif decoration < 0.2:
        asked = asked.replace("\\", "/")
    elif decoration < 0.25:
        asked = asked.replace("\\", "\\nowhere\\..\\", 1)
    return ["text", asked, MARKER, ""]


def text_row(rng, index, root, code_page):
    """A text-focused row: a random text asked of a plain file that holds the text or its twins."""
    text = part(rng, 3, 40) if rng.random() < 0.9 else ""
    name = f"t{index}.cfg"
    pieces = marker_pieces(twins(text), code_page)
    if rng.random() < 0.6:
        pieces += marker_pieces([text], code_page)
    fixture(os.path.join(root, name), pieces)
    return ["marker", name, text, ""]


def window_names(rng):
    return part(rng, 2, 50), part(rng, 3, 70)


def window_rows(rng, count, windows):
    """Lookups and waits of held windows' names, their twins, other letter case and no name."""
    rows = []
    for _ in range(count):
        held_class, held_title = rng.choice(windows)

        def variant(name):
            choice = rng.random()
            if choice < 0.45:
                return name
            if choice < 0.7:
                return rng.choice(twins(name) or [name])
            if choice < 0.8:
                return name.upper() if rng.random() < 0.5 else name.lower()
            if choice < 0.9:
                return ""
            return part(rng, 2, 30)

        asked_class, asked_title = variant(held_class), variant(held_title)
        if rng.random() < 0.7:
            rows.append(["find", asked_class, asked_title, ""])
        else:
            rows.append(["wait", asked_class, asked_title, "0"])
    return rows


def main():
    seed, count, code_page, root, cases_file, windows_file = sys.argv[1:7]
    rng = random.Random(int(seed))
    count = int(count)
    os.makedirs(root, exist_ok=True)
    rows = []
    files = count * 2 // 3
    for index in range(files):
        make = file_row if rng.random() < 0.7 else text_row
        rows.append(make(rng, index, root, code_page))
    windows = [window_names(rng) for _ in range(8)]
    held = list(windows)
    for held_class, held_title in windows:
        for twin_class in twins(held_class)[:1] or [held_class]:
            held.append((twin_class, rng.choice(twins(held_title) or [held_title])))
    rows += window_rows(rng, count - files, windows)
    rows.append(["find", "", "", ""])
    with open(cases_file, "w", encoding="utf-8", newline="\n") as out:
        for number, row in enumerate(rows):
            out.write("\t".join([f"random{number}"] + row) + "\n")
    with open(windows_file, "w", encoding="utf-8", newline="\n") as out:
        for held_class, held_title in held:
            out.write(f"{held_class}\t{held_title}\n")


if __name__ == "__main__":
    main()
