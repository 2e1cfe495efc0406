#!/usr/bin/env python3
"""Builds the four sample renumbering tables between the two models from the committed
name tables, and writes them as C++ data.

    make_sample_renumber.py NAMES_CPP [--out FILE]

NAMES_CPP is synth/tables/SampleNameData.cpp. FILE defaults to
synth/files/SampleRenumberData.cpp. Run once; the generated file is the source from then
on (edit single entries there when a better choice is known).

Each table is indexed by a sample number of the source model and gives the number of the
sample to use on the target model:
  * a name that both models have maps to its namesake;
  * a few rows are chosen by hand (HAND_PICKED below);
  * any other name maps to the target sample that shares the most words with it, within
    the same family (the text before the first '-', such as "BD" or "SD") when the target
    has that family; numbers count only beside a shared word;
  * ties, and a family member that shares no word, go to the target sample nearest the
    namesake of the nearest earlier shared entry of the source list (the lists are grouped
    by kind of sound), or of the nearest later one; a name with neither family nor shared
    word maps to that namesake itself.
Only the Python standard library is used.
"""

import argparse
import os
import re
import sys

# (source model, kind, source name) -> target name
HAND_PICKED = {
    (1, 'multi', 'St.Piano mf -L'): 'A.Piano',
    (1, 'multi', 'St.Piano mf -R'): 'A.Piano',
    (1, 'multi', 'St.Piano  f -L'): 'A.Piano',
    (1, 'multi', 'St.Piano  f -R'): 'A.Piano',
    (1, 'multi', 'E.P.-Dark mf'): 'E.P.-Stage Soft',
    (1, 'drum', 'BD-Amb 1'): 'BD-Jazz 2',
}

ARRAYS = {
    (1, 'multi'): 'kMultisampleNamesModel1',
    (9, 'multi'): 'kMultisampleNamesModel9',
    (1, 'drum'): 'kDrumSampleNamesModel1',
    (9, 'drum'): 'kDrumSampleNamesModel9',
}

OUT_NAMES = {
    (1, 'multi'): 'kMultisampleRenumber1To9',
    (9, 'multi'): 'kMultisampleRenumber9To1',
    (1, 'drum'): 'kDrumSampleRenumber1To9',
    (9, 'drum'): 'kDrumSampleRenumber9To1',
}

# Words that say how a sample is played or stored, not what it is.
NOISE_WORDS = {'lp', 'rev', 'rpt', 'mf', 'ff', 'pp'}


def unescape(s):
    return s.replace('\\"', '"').replace('\\\\', '\\')


def read_names(text, array):
    m = re.search(re.escape(array) + r'\[(\d+)\] = \{(.*?)\n\};', text, re.S)
    if not m:
        sys.exit('array %s not found' % array)
    names = [unescape(x) for x in re.findall(r'\{"((?:[^"\\]|\\.)*)", \d+\}', m.group(2))]
    if len(names) != int(m.group(1)):
        sys.exit('array %s: %d names, %s declared' % (array, len(names), m.group(1)))
    return names


def family(name):
    """The kind of sound before the first '-', without blanks, dots and numbers: "H.Hat 3-"
    and "HHat-" are one family."""
    return re.sub(r'[^a-z]', '', name.split('-', 1)[0].lower()) if '-' in name else ''


def alpha_words(name):
    return {w for w in re.findall(r'[a-z]{2,}', name.lower()) if w not in NOISE_WORDS}


def numbers(name):
    return set(re.findall(r'[0-9]+', name))


def squashed(name):
    return re.sub(r'[^a-z0-9]', '', name.lower())


def anchor(src_names, dst_names, index):
    """Target index of the namesake of the nearest shared entry before index, else after."""
    dst_set = set(dst_names)
    for j in list(range(index - 1, -1, -1)) + list(range(index + 1, len(src_names))):
        if src_names[j] in dst_set:
            return dst_names.index(src_names[j])
    return 0


def choose(src_names, dst_names, index, hand):
    name = src_names[index]
    if name in hand:
        return dst_names.index(hand[name])
    if name in dst_names:
        return dst_names.index(name)
    near = anchor(src_names, dst_names, index)
    fam = family(name)
    candidates = list(range(len(dst_names)))
    same_family = fam and any(family(d) == fam for d in dst_names)
    if same_family:
        candidates = [i for i in candidates if family(dst_names[i]) == fam]
    src_words, src_numbers = alpha_words(name), numbers(name)
    scored = []
    for i in candidates:
        d = dst_names[i]
        shared = len(src_words & alpha_words(d))
        score = 10 * shared + (len(src_numbers & numbers(d)) if shared else 0)
        if squashed(d) == squashed(name):
            score += 1000
        scored.append((score, i))
    best = max(s for s, _ in scored)
    if best > 0:
        tied = [i for s, i in scored if s == best]
    elif same_family:
        tied = candidates
    else:
        return near
    return min(tied, key=lambda i: (abs(i - near), i))


def build(names, model, kind):
    other = 9 if model == 1 else 1
    src, dst = names[(model, kind)], names[(other, kind)]
    hand = {k[2]: v for k, v in HAND_PICKED.items() if k[0] == model and k[1] == kind}
    return [choose(src, dst, i, hand) for i in range(len(src))]


def emit(out, names, tables):
    lines = [
        '// Made once by tools/make_sample_renumber.py from the sample name tables; this file is',
        '// now the source of these numbers. Edit single entries directly and keep the tests in',
        '// tests/files green.',
        '#include "synth/files/SampleRenumber.h"',
        '',
        'namespace Q27Q0 {',
        '',
    ]
    for key in [(1, 'multi'), (9, 'multi'), (1, 'drum'), (9, 'drum')]:
        t = tables[key]
        other = 9 if key[0] == 1 else 1
        lines.append('// %s of model %d to the number of model %d.' %
                     ('Multisamples' if key[1] == 'multi' else 'Drum samples', key[0], other))
        lines.append('const uint16_t %s[%d] = {' % (OUT_NAMES[key], len(t)))
        for i in range(0, len(t), 16):
            lines.append('    ' + ', '.join(str(v) for v in t[i:i + 16]) + ',')
        lines.append('};')
        lines.append('')
    lines.append('}  // namespace Q27Q0')
    with open(out, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('names_cpp')
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), '..', 'synth', 'files',
                                                  'SampleRenumberData.cpp'))
    ap.add_argument('--show', action='store_true', help='print every choice that is not a namesake')
    args = ap.parse_args()
    text = open(args.names_cpp).read()
    names = {k: read_names(text, v) for k, v in ARRAYS.items()}
    tables = {k: build(names, k[0], k[1]) for k in ARRAYS}
    if args.show:
        for (model, kind), t in tables.items():
            other = 9 if model == 1 else 1
            src, dst = names[(model, kind)], names[(other, kind)]
            for i, v in enumerate(t):
                if src[i] != dst[v]:
                    print('%s %d->%d  %4d %-18r -> %4d %r' % (kind, model, other, i, src[i], v, dst[v]))
    emit(args.out, names, tables)


if __name__ == '__main__':
    main()
