#!/usr/bin/env python3
"""Transcribes the constant parameter rows, the effect types and the sample name tables of
the instrument's reference document into committed C++ data, and checks compiled data
against that document.

    transcribe_params.py DOCUMENT [--out DIR]
        Parses every row and writes the C++ files into DIR (default: synth/tables of this
        repository). Run once; the generated files are the source from then on.

    transcribe_params.py DOCUMENT --check DUMPER
        Runs DUMPER (the dump_param_rows program built from the committed data), prints every
        compiled row back in the document's own row notation and compares it with the
        document. Exits 1 on any difference that is not one of the deliberate changes below.

Deliberate changes to the document's rows, each reported by --check:
  * two list formats whose first entry reads "\\t  0\\tChain Off" take the clean text of the
    same row of the program table;
  * the tone-adjust destination names become explicit full/short pairs (short = full);
  * rows the document leaves unnamed (all-note scale rows, category-name rows) are named by
    their number.
Only the Python standard library is used.
"""

import argparse
import os
import re
import subprocess
import sys

# ---------------------------------------------------------------------------------------------
# Text escapes: the document writes strings C-style with \t, \n, \f (and \" \\ in names).

_ESC_IN = {'t': '\t', 'n': '\n', 'f': '\f', '\\': '\\', '"': '"'}


def unescape(s):
    out = []
    i = 0
    while i < len(s):
        c = s[i]
        if c == '\\':
            nxt = s[i + 1]
            m = re.match(r'[0-7]{1,3}', s[i + 1:])
            if m:
                out.append(chr(int(m.group(0), 8)))
                i += 1 + len(m.group(0))
                continue
            if nxt not in _ESC_IN:
                raise ValueError('unknown escape \\%s in %r' % (nxt, s))
            out.append(_ESC_IN[nxt])
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def escape(s):
    """The document's (and C's) notation of a text; bytes outside printable ASCII as octal."""
    out = []
    for c in s:
        if c == '\t':
            out.append('\\t')
        elif c == '\n':
            out.append('\\n')
        elif c == '\f':
            out.append('\\f')
        elif c == '\\':
            out.append('\\\\')
        elif c == '"':
            out.append('\\"')
        elif 32 <= ord(c) < 127:
            out.append(c)
        else:
            out.append('\\%03o' % ord(c))
    return ''.join(out)


QSTR = r'"((?:[^"\\]|\\.)*)"'

# ---------------------------------------------------------------------------------------------
# Rows


class Row:
    __slots__ = ('name', 'short', 'unit', 'id', 'ck', 'ak', 'off', 'lo', 'hi', 'default',
                 'min', 'max', 'flags', 'fmt', 'fmtref', 'init')

    def __init__(self, **kw):
        self.name = ''
        self.short = None
        self.unit = ''
        self.id = -1
        self.ck = self.ak = self.off = self.lo = self.hi = 0
        self.default = self.min = self.max = 0
        self.flags = 0
        self.fmt = ''
        self.fmtref = None  # number of a shared format, or None for an inline one
        self.init = None    # initial value, only for rows read back from compiled data
        for k, v in kw.items():
            setattr(self, k, v)

    def copy(self, **kw):
        r = Row(**{k: getattr(self, k) for k in Row.__slots__})
        for k, v in kw.items():
            setattr(r, k, v)
        return r

    @property
    def is_header(self):
        return self.ck == 0


TABLE_NAMES = [
    'kProgramEditRows', 'kProgramPlayRows', 'kCombiEditRows', 'kCombiTrackEditRows',
    'kCombiPlayRows', 'kCombiTimbrePlayRows', 'kMultiRows', 'kMultiTrackRows',
    'kToneAdjustSlotRows', 'kToneAdjustDestinationRows', 'kGlobalRows', 'kDrumKitRows',
    'kArpPatternRows', 'kExternalSetRows',
]

NAME_LISTS = [
    # (heading prefix, C++ name, has flags)
    ('Multisample names, model 1', 'kMultisampleNamesModel1', True),
    ('Multisample names, model 9', 'kMultisampleNamesModel9', True),
    ('Drum-sample names, model 1', 'kDrumSampleNamesModel1', True),
    ('Drum-sample names, model 9', 'kDrumSampleNamesModel9', True),
    ('Riff names', 'kRiffNames', False),
]


class Document:
    """Everything transcribed from the input document, rows as written (no rules applied)."""

    def __init__(self, path):
        with open(path, encoding='utf-8') as f:
            self.lines = f.read().split('\n')
        self.formats = {}        # n -> escaped text as written
        self.tables = {}         # n -> (declared count, [(line text, Row)])
        self.effects = {}        # t -> (declared count, [(token text, Row)])
        self.type_names = {}     # t -> (name, row count) from the directory
        self.name_lists = {}     # C++ name -> (declared count, [(name, flag)], line text)
        self.presets = {}        # 'patterns' / 'kits' -> [(value, name)]
        self.rules = {}          # table -> rule paragraph
        self._parse()

    def _parse(self):
        L = self.lines
        for i, line in enumerate(L):
            m = re.match(r'^- F(\d+): ' + QSTR + r'$', line)
            if m:
                self.formats[int(m.group(1))] = m.group(2)
        for i, line in enumerate(L):
            m = re.match(r'^\*Table (\d+): .*\* \((\d+) rows\)$', line)
            if m:
                self._parse_table(int(m.group(1)), int(m.group(2)), i)
            m = re.match(r'^- Effect type (\d+) \((\d+) rows\): (.*)$', line)
            if m:
                t = int(m.group(1))
                toks = m.group(3).split('; ')
                self.effects[t] = (int(m.group(2)), [(tok, self._parse_token(tok)) for tok in toks])
            if line.startswith('The effect tables, as type name and row count'):
                for m2 in re.finditer(r'(\d+) ' + QSTR + r' (\d+)[;.]', line):
                    self.type_names[int(m2.group(1))] = (unescape(m2.group(2)), int(m2.group(3)))
            for prefix, cname, flagged in NAME_LISTS:
                if line.startswith('*' + prefix):
                    m = re.match(r'^\*[^*]+\* \((\d+) entries\): (.*)$', line)
                    entries = []
                    for tok in m.group(2).split('; '):
                        m2 = re.fullmatch(r'(\d+) ' + QSTR + r'(\+?)', tok)
                        if not m2 or int(m2.group(1)) != len(entries):
                            raise ValueError('name entry %r of %s' % (tok, cname))
                        entries.append((unescape(m2.group(2)), 1 if m2.group(3) else 0))
                    self.name_lists[cname] = (int(m.group(1)), entries, line)
            for key, prefix in (('patterns', '*Preset arpeggio patterns*'),
                                ('kits', '*Preset drum kits*')):
                if line.startswith(prefix):
                    body = line.split(': ', 1)[1]
                    self.presets[key] = [(int(a), unescape(b)) for a, b in
                                         re.findall(r'(\d+) ' + QSTR, body)]

    def _parse_table(self, n, count, start):
        L = self.lines
        i = start + 1
        while not L[i].startswith('|'):
            i += 1
        i += 2  # column names and separator
        rows = []
        while L[i].startswith('|'):
            rows.append((L[i], self._parse_cells(L[i])))
            i += 1
        # A rule paragraph may follow before the next heading.
        para = []
        while i < len(L) and not L[i].startswith('*Table') and not L[i].startswith('*Formats') \
                and not L[i].startswith('#'):
            if L[i].strip():
                para.append(L[i])
            i += 1
        self.tables[n] = (count, rows)
        if para:
            self.rules[n] = ' '.join(para)

    @staticmethod
    def _parse_cells(line):
        cells = [c.strip() for c in line.split('|')]
        if len(cells) != 13 or cells[0] or cells[12]:
            raise ValueError('row %r' % line)
        (cid, name, kinds, off, bits, dflt, mn, mx, flags, fmt, unit) = cells[1:12]
        r = Row(name=unescape(re.fullmatch(QSTR, name).group(1)))
        if kinds == 'header':
            if any((cid, off, bits, dflt, mn, mx, flags, fmt, unit)):
                raise ValueError('header with values: %r' % line)
            return r
        r.id = int(cid, 16)
        r.ck, r.ak = (int(x) for x in kinds.split('/'))
        r.off = int(off)
        if bits:
            r.lo, r.hi = (int(x) for x in bits.split('-'))
        r.default = int(dflt) if dflt else 0
        r.min = int(mn) if mn else 0
        r.max = int(mx) if mx else 0
        r.flags = int(flags, 16) if flags else 0
        if fmt.startswith('F'):
            r.fmtref = int(fmt[1:])
        elif fmt:
            r.fmt = unescape(re.fullmatch(QSTR, fmt).group(1))
        if unit:
            r.unit = unescape(re.fullmatch(QSTR, unit).group(1))
        return r

    TOKEN = re.compile(r'^(0x[0-9A-F]{4}) ' + QSTR + r' (\d)/(\d) (\d+):(\d+)-(\d+) d(-?\d+)'
                       r'(?: (-?\d+)\.\.(-?\d+))?(?: (F\d+|' + QSTR + r'))?'
                       r'(?: unit ' + QSTR + r')?$')

    @classmethod
    def _parse_token(cls, tok):
        m = re.fullmatch(r'\[(.*)\]', tok)
        if m and not tok.startswith('0x'):
            return Row(name=unescape(m.group(1)))
        m = cls.TOKEN.match(tok)
        if not m:
            raise ValueError('effect row %r' % tok)
        r = Row(name=unescape(m.group(2)), id=int(m.group(1), 16), ck=int(m.group(3)),
                ak=int(m.group(4)), off=int(m.group(5)), lo=int(m.group(6)), hi=int(m.group(7)),
                default=int(m.group(8)))
        if m.group(9) is not None:
            r.min, r.max = int(m.group(9)), int(m.group(10))
        if m.group(11):
            if m.group(11).startswith('F'):
                r.fmtref = int(m.group(11)[1:])
            else:
                r.fmt = unescape(m.group(12))
        if m.group(13) is not None:
            r.unit = unescape(m.group(13))
        return r

    def format_text(self, r):
        return unescape(self.formats[r.fmtref]) if r.fmtref else r.fmt


# ---------------------------------------------------------------------------------------------
# The tables as compiled: written rows, the three rules applied, the deliberate changes made.

NOTES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B']
CHAIN_OFF_GARBLED = '\t  0\tChain Off\n1\tOn'


def expected_count(doc, n):
    return doc.tables[n][0]


def build_tables(doc):
    tables = {}
    for n in range(14):
        count, written = doc.tables[n]
        rows = [r.copy() for _, r in written]
        if n == 10:
            rows = expand_global(rows)
        elif n == 11:
            rows = expand_blocks(rows, first=1, block=31, times=127, id_step=0x100, off_step=32,
                                 header='DRUMKEY %d')
        elif n == 12:
            rows = expand_blocks(rows, first=19, block=17, times=47, id_step=0x100, off_step=6,
                                 header='STEP %d')
        if len(rows) != count:
            raise ValueError('table %d: %d rows, %d declared' % (n, len(rows), count))
        tables[n] = rows

    # "MFX Chain ON/OFF" reads the program table's clean list in the combination and multi.
    clean = [r for r in tables[0] if r.id == 0x2006][0]
    for n in (2, 6):
        for r in tables[n]:
            if r.fmt == CHAIN_OFF_GARBLED:
                r.fmt = clean.fmt
    # Tone-adjust destinations hold a full and a short name; the document gives one.
    for r in tables[9]:
        r.short = r.name

    effects = {}
    for t in range(90):
        count, toks = doc.effects[t]
        if len(toks) != count:
            raise ValueError('effect type %d: %d rows, %d declared' % (t, len(toks), count))
        effects[t] = [r.copy() for _, r in toks]
    return tables, effects


def expand_global(rows):
    # The written rows end with the header of user scale 1 (index 29); the rule's "rows 30 to
    # 365" counts from 0, so scale 1 continues with its notes and scales 2-16 add a header.
    if len(rows) != 30 or rows[29].name != 'USER SCALE (Octave) 1':
        raise ValueError('global table does not end with the first user scale header')
    cent = dict(ck=2, ak=3, lo=0, hi=7, default=0, min=-99, max=99, fmt='%.0f,v', unit='Cent')
    for n in range(1, 17):
        if n > 1:
            rows.append(Row(name='USER SCALE (Octave) %d' % n))
        for k in range(12):
            rows.append(Row(name=NOTES[k], id=0x8E00 + 12 * (n - 1) + k,
                            off=8 + 12 * (n - 1) + k, **cent))
    rows.append(Row(name='USER SCALES (All Notes)'))
    for note in range(128):
        rows.append(Row(name='%d' % note, id=0x8F00 + note, off=200 + note, **cent))
    rows.append(Row(name='PROG CATEGORY NAMES'))
    for i in range(16):
        rows.append(Row(name='%d' % i, id=0x9000 + i, ck=1, ak=1, off=328 + 16 * i))
    rows.append(Row(name='COMBI CATEGORY NAMES'))
    for i in range(16):
        rows.append(Row(name='%d' % i, id=0x9100 + i, ck=1, ak=1, off=584 + 16 * i))
    return rows


def expand_blocks(rows, first, block, times, id_step, off_step, header):
    base = rows[first:first + block]
    if len(rows) != first + block or base[0].name != header % 0:
        raise ValueError('block rule does not match the written rows (%s)' % header)
    for k in range(1, times + 1):
        rows.append(Row(name=header % k))
        for r in base[1:]:
            rows.append(r.copy(id=r.id + k * id_step, off=r.off + k * off_step))
    return rows


# ---------------------------------------------------------------------------------------------
# C++ output

CONV = ['kConvNone', 'kConvText', 'kConvContinuous', 'kConvList', 'kConvSwitch']
ACC = ['kAccNone', 'kAccStr16', 'kAccUBF8', 'kAccSBF8', 'kAccUBF16', 'kAccSBF16', 'kAccUBF24',
       'kAccBNKPGM', 'kAccCMBSTS', 'kAccStrVZ32']
FLAG_NAMES = {0x10: 'kParamPrivateBlock', 0x20: 'kParamSectionByte', 0x40: 'kParamAlias'}

BANNER = ('// Transcribed once by tools/transcribe_params.py; this file is now the source of\n'
          '// these rows. Edit it directly and keep the tests in tests/synth green.\n')

ROW_LEGEND = ('// Row fields: name, unit, id, converter, accessor, offset, low bit, high bit, default,\n'
              '// min, max, initial value, flags, format, then the three pointers resolution fills.\n')


def cstr(s):
    return '"%s"' % escape(s)


def cname(r):
    if r.short is not None:
        # Two texts one after the other; split so a digit cannot extend the zero escape.
        return '"%s\\0" "%s"' % (escape(r.name), escape(r.short))
    return cstr(r.name)


def cflags(f):
    if not f:
        return '0'
    return ' | '.join(FLAG_NAMES[b] for b in sorted(FLAG_NAMES) if f & b)


def crow(r):
    fmt = 'kFormat%d' % r.fmtref if r.fmtref else cstr(r.fmt)
    return ('  {%s, %s, %s, %s, %s, %d, %d, %d, %d, %d, %d, %d, %s, %s, nullptr, nullptr, nullptr},'
            % (cname(r), cstr(r.unit), '0x%04X' % r.id if r.id >= 0 else '-1', CONV[r.ck],
               ACC[r.ak], r.off, r.lo, r.hi, r.default, r.min, r.max, r.default, cflags(r.flags),
               fmt))


def cpp_file(includes, body):
    return (BANNER + '#include "synth/tables/%s"\n\n' % includes + 'namespace Q27Q0 {\n\n' + body
            + '}  // namespace Q27Q0\n')


def write(path, text):
    with open(path, 'w', encoding='ascii', newline='\n') as f:
        f.write(text)
    print('wrote %s (%d bytes)' % (path, len(text)))


def effect_array(t):
    return 'kEffectType%02dRows' % t


def generate(doc, outdir):
    tables, effects = build_tables(doc)

    # Shared formats.
    body = '// Display formats shared by many rows, by number.\n'
    for n in sorted(doc.formats):
        body += 'const char kFormat%d[] = "%s";\n' % (n, doc.formats[n])
    write(os.path.join(outdir, 'ParamFormats.cpp'), cpp_file('ParamRows.h', body + '\n'))

    groups = [
        ('ProgramRows.cpp', [0, 1]),
        ('CombiMultiRows.cpp', [2, 3, 4, 5, 6, 7, 8, 9]),
        ('GlobalRows.cpp', [10, 13]),
        ('DrumKitRows.cpp', [11]),
        ('ArpPatternRows.cpp', [12]),
    ]
    titles = {n: re.match(r'^\*Table \d+: (.*)\* ', l).group(1) for n in range(14)
              for l in doc.lines if l.startswith('*Table %d:' % n)}
    for fname, ns in groups:
        body = ROW_LEGEND + '\n'
        for n in ns:
            body += '// Table %d: %s.\n' % (n, titles[n])
            body += 'const ParamDef %s[%d] = {\n' % (TABLE_NAMES[n], len(tables[n]))
            body += '\n'.join(crow(r) for r in tables[n]) + '\n};\n\n'
        write(os.path.join(outdir, fname), cpp_file('ParamRows.h', body))

    for fname, ts in (('EffectRowsA.cpp', range(0, 45)), ('EffectRowsB.cpp', range(45, 90))):
        body = ROW_LEGEND + '// Effect-type rows address the 16-byte block of one effect unit.\n\n'
        for t in ts:
            body += '// Effect type %d: %s\n' % (t, doc.type_names[t][0])
            body += 'const ParamDef %s[%d] = {\n' % (effect_array(t), len(effects[t]))
            body += '\n'.join(crow(r) for r in effects[t]) + '\n};\n\n'
        if fname.endswith('A.cpp'):
            body += '// Names of the effect types, as the type lists show them.\n'
            body += 'const char* const kEffectTypeNames[90] = {\n'
            body += ''.join('  %s,\n' % cstr(doc.type_names[t][0]) for t in range(90)) + '};\n\n'
        write(os.path.join(outdir, fname), cpp_file('ParamRows.h', body))

    # Header with every array and its size.
    h = '#pragma once\n' + BANNER
    h += ('// The constant rows of the sound, global and array tables (0-13) and of the 90 effect\n'
          '// types, by table number. Tables 14 and 15 are written by hand elsewhere.\n')
    h += '#include "synth/params/ParamDef.h"\n\nnamespace Q27Q0 {\n\n'
    for n in range(14):
        h += 'extern const ParamDef %s[%d];  // table %d\n' % (TABLE_NAMES[n], len(tables[n]), n)
    h += '\n// Effect type t is table 16 + t.\n'
    for t in range(90):
        h += 'extern const ParamDef %s[%d];\n' % (effect_array(t), len(effects[t]))
    h += '\nextern const char* const kEffectTypeNames[90];\n\n'
    h += '// Display formats shared by many rows.\n'
    for n in sorted(doc.formats):
        h += 'extern const char kFormat%d[%d];\n' % (n, len(unescape(doc.formats[n])) + 1)
    h += '\n// The transcribed tables in table order (sound, global and array tables; effect types).\n'
    h += 'inline constexpr ParamTableDesc kSoundGlobalArrayTables[14] = {\n'
    h += ''.join('  {%s, %d},\n' % (TABLE_NAMES[n], len(tables[n])) for n in range(14)) + '};\n'
    h += 'inline constexpr ParamTableDesc kEffectTypeTables[90] = {\n'
    h += ''.join('  {%s, %d},\n' % (effect_array(t), len(effects[t])) for t in range(90)) + '};\n'
    h += '\n}  // namespace Q27Q0\n'
    write(os.path.join(outdir, 'ParamRows.h'), h)

    # Sample and riff names.
    body = ('// Names of the instrument\'s multisamples and drum samples per model, with the flag\n'
            '// that allows a start offset, and the riff names of both models.\n\n')
    for prefix, cn, flagged in NAME_LISTS:
        count, entries, _ = doc.name_lists[cn]
        if len(entries) != count:
            raise ValueError('%s: %d entries, %d declared' % (cn, len(entries), count))
        if flagged:
            body += 'const SampleName %s[%d] = {\n' % (cn, count)
            body += ''.join('  {%s, %d},\n' % (cstr(nm), fl) for nm, fl in entries) + '};\n\n'
        else:
            body += 'const char* const %s[%d] = {\n' % (cn, count)
            body += ''.join('  %s,\n' % cstr(nm) for nm, _ in entries) + '};\n\n'
    for key, cn, first in (('patterns', 'kPresetPatternNames', 0), ('kits', 'kPresetKitNames', 40)):
        entries = doc.presets[key]
        if [v for v, _ in entries] != list(range(first, first + len(entries))):
            raise ValueError('preset %s out of order' % key)
        body += '// As stored in the preset data: blank padded to 16 characters.\n'
        body += 'const char* const %s[%d] = {\n' % (cn, len(entries))
        body += ''.join('  %s,\n' % cstr(nm.ljust(16)) for _, nm in entries) + '};\n\n'
    write(os.path.join(outdir, 'SampleNameData.cpp'), cpp_file('SampleNameData.h', body))

    h = '#pragma once\n' + BANNER + '#include "synth/tables/NameTables.h"\n\nnamespace Q27Q0 {\n\n'
    for prefix, cn, flagged in NAME_LISTS:
        count = doc.name_lists[cn][0]
        h += ('extern const SampleName %s[%d];\n' if flagged else
              'extern const char* const %s[%d];\n') % (cn, count)
    h += 'extern const char* const kPresetPatternNames[%d];\n' % len(doc.presets['patterns'])
    h += 'extern const char* const kPresetKitNames[%d];\n' % len(doc.presets['kits'])
    h += '\n}  // namespace Q27Q0\n'
    write(os.path.join(outdir, 'SampleNameData.h'), h)


# ---------------------------------------------------------------------------------------------
# Round trip: the compiled rows, printed in the document's notation, against the document.

def read_dump(dumper):
    out = subprocess.run([dumper], check=True, capture_output=True, text=True).stdout
    tables, effects, names, type_names, presets = {}, {}, {}, {}, {}
    fields = re.compile(r'"((?:[^"\\]|\\.)*)"|(-?\d+)')
    for line in out.split('\n'):
        if not line:
            continue
        kind, rest = line.split(' ', 1)
        vals = [unescape(m.group(1)) if m.group(1) is not None else int(m.group(2))
                for m in fields.finditer(rest)]
        if kind in ('T', 'E'):
            (tn, idx, name, short, unit, rid, ck, ak, off, lo, hi, dflt, mn, mx, init, flags,
             fmt) = vals
            r = Row(name=name, short=short if kind == 'T' and tn == 9 else None, unit=unit,
                    id=rid, ck=ck, ak=ak, off=off, lo=lo, hi=hi, default=dflt, min=mn, max=mx,
                    flags=flags, fmt=fmt, init=init)
            (tables if kind == 'T' else effects).setdefault(tn, []).append(r)
        elif kind == 'N':
            lst, idx, flag, name = vals
            names.setdefault(lst, []).append((name, flag))
        elif kind == 'Y':
            type_names[vals[0]] = vals[1]
        elif kind == 'P':
            presets.setdefault(vals[0], []).append((vals[1], vals[2]))
    return tables, effects, names, type_names, presets


def table_line(r):
    """A row in the notation of the document's tables."""
    if r.is_header:
        return '| | "%s" | header | | | | | | | | |' % escape(r.name)
    text = r.ck == 1
    cont = r.ck == 2
    cells = ['0x%04X' % r.id, '"%s"' % escape(r.name), '%d/%d' % (r.ck, r.ak), str(r.off),
             '' if text else '%d-%d' % (r.lo, r.hi), '' if text else str(r.default),
             str(r.min) if cont else '', str(r.max) if cont else '',
             '0x%02X' % r.flags if r.flags else '',
             '"%s"' % escape(r.fmt) if r.fmt else '', '"%s"' % escape(r.unit) if r.unit else '']
    return '| ' + ' | '.join(cells) + ' |'


def effect_token(r):
    """A row in the notation of the document's effect lines."""
    if r.is_header:
        return '[%s]' % escape(r.name)
    s = '0x%04X "%s" %d/%d %d:%d-%d d%d' % (r.id, escape(r.name), r.ck, r.ak, r.off, r.lo, r.hi,
                                           r.default)
    if r.ck == 2:
        s += ' %d..%d' % (r.min, r.max)
    if r.fmt:
        s += ' "%s"' % escape(r.fmt)
    if r.unit:
        s += ' unit "%s"' % escape(r.unit)
    return s


def inline_formats(doc, text):
    """The document's row text with every shared-format reference replaced by its text."""
    return re.sub(r'(?<=[ |])F(\d+)(?= |$)', lambda m: '"%s"' % doc.formats[int(m.group(1))],
                  text)


def check(doc, dumper):
    tables, effects, names, type_names, presets = read_dump(dumper)
    problems, deliberate = [], []
    compared = 0

    def compare(where, got, want, allowed=None):
        nonlocal compared
        compared += 1
        if got == want:
            return
        if allowed and got == allowed[0]:
            deliberate.append('%s: %s' % (where, allowed[1]))
            return
        problems.append('%s\n    document: %s\n    compiled: %s' % (where, want, got))

    def check_row_fields(where, r):
        if r.init != r.default:
            problems.append('%s: initial value %d differs from default %d' % (where, r.init,
                                                                            r.default))

    # Tables 0-13: every written row as a table line.
    for n in range(14):
        count, written = doc.tables[n]
        got = tables.get(n, [])
        if len(got) != count:
            problems.append('table %d: %d compiled rows, %d declared' % (n, len(got), count))
            continue
        for i, r in enumerate(got):
            check_row_fields('table %d row %d' % (n, i), r)
        if n == 9:
            for i, r in enumerate(got):
                if r.short != r.name:
                    problems.append('table 9 row %d: short name %r' % (i, r.short))
            deliberate.append('table 9: 25 names held as full/short pairs (short = full)')
        for i, (line, _) in enumerate(written):
            want = inline_formats(doc, line)
            allowed = None
            if escape(CHAIN_OFF_GARBLED) in want:
                clean = want.replace(escape(CHAIN_OFF_GARBLED), escape('0\tChain Off\n1\tOn'))
                allowed = (clean, 'list "\\t  0\\tChain Off..." replaced by "0\\tChain Off..."')
            compare('table %d row %d' % (n, i), table_line(got[i]), want, allowed)

    # The rule of table 10: the rows it describes, in the table notation.
    got = tables.get(10, [])
    if len(got) == 400:
        cent = '| 2/3 | %d | 0-7 | 0 | -99 | 99 |  | "%%.0f,v" | "Cent" |'
        i = 30
        for n in range(1, 17):
            if n > 1:
                compare('table 10 row %d' % i, table_line(got[i]),
                        '| | "USER SCALE (Octave) %d" | header | | | | | | | | |' % n)
                i += 1
            for k in range(12):
                compare('table 10 row %d' % i, table_line(got[i]),
                        '| 0x%04X | "%s" ' % (0x8E00 + 12 * (n - 1) + k, NOTES[k])
                        + cent % (8 + 12 * (n - 1) + k))
                i += 1
        compare('table 10 row %d' % i, table_line(got[i]),
                '| | "USER SCALES (All Notes)" | header | | | | | | | | |')
        i += 1
        for note in range(128):
            compare('table 10 row %d' % i, table_line(got[i]),
                    '| 0x%04X | "%d" ' % (0x8F00 + note, note) + cent % (200 + note))
            i += 1
        deliberate.append('table 10: 128 all-note rows named by their note number')
        for hdr, base, off in (('PROG CATEGORY NAMES', 0x9000, 328),
                               ('COMBI CATEGORY NAMES', 0x9100, 584)):
            compare('table 10 row %d' % i, table_line(got[i]),
                    '| | "%s" | header | | | | | | | | |' % hdr)
            i += 1
            for c in range(16):
                compare('table 10 row %d' % i, table_line(got[i]),
                        '| 0x%04X | "%d" | 1/1 | %d |  |  |  |  |  |  |  |'
                        % (base + c, c, off + 16 * c))
                i += 1
        deliberate.append('table 10: 32 category-name rows named by their number')
        if i != 400:
            problems.append('table 10: rule covers %d rows' % i)

    # The rules of tables 11 and 12: every repeated block, moved back onto block 0, must read
    # as the written block 0 with its own header.
    for n, first, block, times, off_step, header in ((11, 1, 31, 127, 32, 'DRUMKEY %d'),
                                                      (12, 19, 17, 47, 6, 'STEP %d')):
        got = tables.get(n, [])
        written = doc.tables[n][1]
        if len(got) != doc.tables[n][0]:
            continue
        for k in range(1, times + 1):
            start = first + k * block
            for j in range(block):
                r = got[start + j]
                where = 'table %d row %d' % (n, start + j)
                if j == 0:
                    compare(where, table_line(r),
                            '| | "%s" | header | | | | | | | | |' % (header % k))
                else:
                    back = r.copy(id=r.id - (k << 8), off=r.off - k * off_step)
                    compare(where, table_line(back), inline_formats(doc, written[first + j][0]))

    # Effect types: every token.
    for t in range(90):
        count, toks = doc.effects[t]
        got = effects.get(t, [])
        if len(got) != count:
            problems.append('effect type %d: %d compiled rows, %d declared' % (t, len(got), count))
            continue
        for i, (tok, _) in enumerate(toks):
            check_row_fields('effect type %d row %d' % (t, i), got[i])
            compare('effect type %d row %d' % (t, i), effect_token(got[i]),
                    inline_formats(doc, tok))
        name, rows = doc.type_names[t]
        compare('effect type %d name' % t, type_names.get(t), name)
        if rows != count:
            problems.append('effect type %d: directory says %d rows' % (t, rows))

    # Name tables: each list rebuilt as the document's line.
    for lst, (prefix, cn, flagged) in enumerate(NAME_LISTS):
        count, entries, line = doc.name_lists[cn]
        got = names.get(lst, [])
        head = line.split(': ', 1)[0]
        text = head + ': ' + '; '.join('%d "%s"%s' % (i, escape(nm), '+' if fl else '')
                                       for i, (nm, fl) in enumerate(got))
        compare(cn, text, line)
    for key, lst in (('patterns', 0), ('kits', 1)):
        want = [(v, nm.ljust(16)) for v, nm in doc.presets[key]]
        compare('preset %s' % key, presets.get(lst), want)

    rows_total = sum(len(v) for v in tables.values()) + sum(len(v) for v in effects.values())
    print('compiled rows: %d (tables 0-13: %d, effect types: %d)'
          % (rows_total, sum(len(v) for v in tables.values()),
             sum(len(v) for v in effects.values())))
    print('comparisons: %d (rows, rule rows, type names, name lists)' % compared)
    seen = set()
    for d in deliberate:
        if d not in seen:
            print('deliberate: ' + d)
            seen.add(d)
    for p in problems:
        print('DIFFERENT: ' + p)
    print('%d differences' % len(problems))
    return 1 if problems else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('document')
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument('--out', default=os.path.normpath(os.path.join(here, '..', 'synth', 'tables')))
    ap.add_argument('--check', metavar='DUMPER')
    args = ap.parse_args()
    doc = Document(args.document)
    if len(doc.formats) == 0 or len(doc.tables) != 14 or len(doc.effects) != 90:
        sys.exit('%s: expected 14 tables, 90 effect types and the shared formats' % args.document)
    if args.check:
        sys.exit(check(doc, args.check))
    os.makedirs(args.out, exist_ok=True)
    generate(doc, args.out)


if __name__ == '__main__':
    main()
