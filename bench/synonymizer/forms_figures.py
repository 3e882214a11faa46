#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The three figures of one pass over a text: share of word tokens changed, agreement in form of
the one-word replacements of nouns, adjectives and verbs (judged by an lttoolbox analyser), and
share of the words put in that Hunspell's Russian dictionary accepts.

    forms_figures.py SOURCE RESULT[,RESULT...] ANALYSER [show]

With several results (passes with other seeds) the figures are of all of them together.

With "show" it also lists the disagreeing replacements and the words Hunspell does not know.
"""
import difflib
import re
import subprocess
import sys

WORD = re.compile(r"[^\W\d_]+(?:-[^\W\d_]+)*")

CASES = {"nom", "gen", "dat", "acc", "ins", "prp", "loc"}
NUMBERS = {"sg", "pl"}
GENDERS = {"m", "f", "nt", "mfn"}
# What must agree: nouns case and number; adjectives also gender (and the short form);
# verbs tense or mood, person, number (a participle also case and gender).
FEATURES = {
    "n": CASES | NUMBERS,
    "adj": CASES | NUMBERS | GENDERS | {"short", "comp"},
    "vblex": {"pres", "fut", "past", "inf", "imp", "pprs", "pp", "adv", "p1", "p2", "p3"}
             | NUMBERS | GENDERS | CASES,
}


def lines(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read().replace("\r\n", "\n").split("\n")


def analyse(tokens, analyser):
    """Each distinct token's readings: (part of speech, features) pairs."""
    distinct = sorted(set(tokens))
    out = subprocess.run(["lt-proc", analyser], input="\n".join(distinct) + "\n",
                         capture_output=True, text=True, check=True).stdout
    readings = {}
    for unit in re.findall(r"\^(.*?)\$", out):
        surface, *analyses = unit.split("/")
        found = set()
        for a in analyses:
            tags = re.findall(r"<([^>]+)>", a)
            if a.startswith("*") or not tags or tags[0] not in FEATURES:
                continue
            found.add((tags[0], frozenset(t for t in tags if t in FEATURES[tags[0]])))
        readings[surface] = found
    return readings


def main(source, results, analyser, show=None):
    # The pass keeps the lines: each line of a result is aligned with its source line.
    tokens = changed = 0
    put_in, pairs = [], []
    for before, after in ((b, a) for result in results.split(",") for b, a in zip(lines(source), lines(result))):
        a, b = WORD.findall(before), WORD.findall(after)
        tokens += len(a)
        for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
            if tag == "equal":
                continue
            changed += i2 - i1
            put_in += b[j1:j2]
            if tag == "replace" and i2 - i1 == 1 and j2 - j1 == 1:
                pairs.append((a[i1], b[j1]))

    readings = analyse([w for pair in pairs for w in pair], analyser)
    judged = agreeing = unknown = 0
    for old, new in pairs:
        if not readings.get(old):
            continue  # not a noun, adjective or verb the judge knows
        if not readings.get(new):
            unknown += 1
            continue
        judged += 1
        agrees = any(po == pn and fo == fn for po, fo in readings[old] for pn, fn in readings[new])
        agreeing += agrees
        if show and not agrees:
            print(f"    disagree: {old} -> {new}")

    missing = subprocess.run(["hunspell", "-d", "ru_RU", "-l"], input="\n".join(put_in) + "\n",
                             capture_output=True, text=True, check=True).stdout.split()
    bad = len(missing)
    if show:
        print("    unknown to Hunspell:", " ".join(missing))

    print(f"  changed word tokens: {changed} of {tokens} = {100 * changed / max(tokens, 1):.1f} %")
    print(f"  one-word replacements of nouns, adjectives, verbs agreeing in form: {agreeing} of {judged}"
          f" = {100 * agreeing / max(judged, 1):.1f} % ({unknown} more whose new word the judge does not know)")
    print(f"  words put in that Hunspell accepts: {len(put_in) - bad} of {len(put_in)}"
          f" = {100 * (len(put_in) - bad) / max(len(put_in), 1):.1f} %")


if __name__ == "__main__":
    main(*sys.argv[1:5])
