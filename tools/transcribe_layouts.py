#!/usr/bin/env python3
"""Transcribes the page-layout records of the editor's reference document into committed C++
data (ui/resources/LayoutTableData.cpp), laying out the records whose positions the document leaves open.

    transcribe_layouts.py DOCUMENT [--out FILE]
        Reads the two layout tables of DOCUMENT (the record given in full, with the columns
        kind | text | fontName | code | paramId | x | y | w | h, and the list of every record,
        with the columns code | titles | controls), lays out every record but the one given in
        full on the page grid and writes FILE (default: ui/resources/LayoutTableData.cpp of this
        repository). Run once; the generated file is the source from then on.

    transcribe_layouts.py DOCUMENT --check DUMPER
        Runs DUMPER (the dump_layout_table program built from the committed data), which
        prints every compiled element, reads each record back in the document's list notation
        (each control with the label of its row) and compares it with the document, together
        with the record given in full and the stated totals. Exits 1 on any difference.

The grid: pages of 559 x 230 pixels, every element 13 pixels high, titles in the row at y 10,
labels and controls in rows at y 35 + 22k (k = 0 to 8). A record is laid out in columns, one
per group of controls; a title heads the group it names, and the groups of a record follow the
list order. A label stands left of its control, right of a checkbox. When a column has more
controls than rows, its narrow drop-down lists stand two to a row. Pages shown over the short
sub-tab background (197 pixels high) keep their rows above 197.
Only the Python standard library is used.
"""

import argparse
import math
import os
import re
import subprocess
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PAGE_W, PAGE_H = 559, 230
SHORT_PAGE_H = 197
ROW_H = 13
TITLE_Y = 10
FIRST_ROW_Y, ROW_STEP, ROW_COUNT = 35, 22, 9
TITLE_FONT, LABEL_FONT = 'FontHelvB11_Shadow', 'FontGeneva10'
TITLE_CODE, LABEL_CODE = 1025, 1026

KINDS = {  # list letter: (keyword, child code)
    'p': ('popupmenu', 1027),
    'c': ('checkbox', 1028),
    'v': ('valuebar', 1030),
    'e': ('edittext', 1033),
}
CODE_LETTER = {code: letter for letter, (_, code) in KINDS.items()}
KEYWORD_LETTER = {kw: letter for letter, (kw, _) in KINDS.items()}

# Groups of each record: how many controls each column holds, in list order. The titles of a
# record head its first groups in order; groups beyond the titles have no title. "a+b" stacks
# two groups in one column, the second title standing in the row after the first group.
GROUPS = {
    0x0405: '3|3|5', 0x0407: '3|3|5',
    0x0408: '2|2',
    0x040A: '2',
    0x040B: '6|2', 0x040C: '6|2', 0x040F: '6|2', 0x0410: '6|2',
    0x040D: '4|4', 0x040E: '4|4', 0x0411: '4|4', 0x0412: '4|4',
    0x0413: '6|8|4',
    0x0414: '4|4|3', 0x0415: '4|4|3', 0x0416: '4|4|3', 0x0417: '4|4|3',
    0x0418: '1|2', 0x041D: '1|2',
    0x0419: '6|7', 0x041E: '6|7',
    0x041A: '4|4', 0x041F: '4|4',
    0x041B: '7|7', 0x0420: '7|7',
    0x041C: '5|12|9', 0x0421: '5|12|9',
    0x0422: '1|2',
    0x0423: '4|3|3+3', 0x0426: '4|3|3+3',
    0x0424: '8|5|12', 0x0427: '8|5|12',
    0x0425: '2',
    0x0428: '4',
    0x0429: '2|4',
    0x042A: '3|4|2', 0x0432: '3|4|2', 0x043A: '3|4|2',
    0x042B: '5|4', 0x042C: '5|4', 0x0433: '5|4', 0x0434: '5|4',
    0x042D: '4|4', 0x0435: '4|4',
    0x042E: '4|1', 0x0436: '4|1',
    0x042F: '4|3+3', 0x0437: '4|3+3',
    0x0430: '5', 0x0438: '5',
    0x0431: '2|4|3', 0x0439: '2|4|3',
}

# Arpeggiator and controller pages sit over the short sub-tab background.
SHORT_PAGES = {0x042B, 0x042C, 0x042D, 0x042F, 0x0433, 0x0434, 0x0435, 0x0437}

# Control widths. Drop-down lists: 154 for the knob assignments (value texts such as
# "Portamento Time:CC#05"), 31 for values of three characters or fewer, else 96.
WIDE_LIST_LABELS = {'Knob1-B', 'Knob2-B', 'Knob3-B', 'Knob4-B'}
NARROW_LIST_LABELS = {'SW Start', 'SW Attack', 'SW Break', 'SW Decay', 'SW Slope', 'SW Release',
                      'Octave', 'OCTAVE', 'Base Note', 'Resolution', 'BUS Select'}
# Value bars whose values take five characters (cents, delays up to 1000, intensities in
# tenths beyond +-10) get the wider back.
WIDE_BAR_IDS = {
    0x020A, 0x0502, 0x0F0A, 0x1202,
    0x0504, 0x0508, 0x0509, 0x050A, 0x0511, 0x0512, 0x0514, 0x0516,
    0x1204, 0x1208, 0x1209, 0x120A, 0x1211, 0x1212, 0x1214, 0x1216,
}
# Edit texts: 96 for the equaliser's frequencies and Q (beside value bars of 96), 37 for
# the envelope levels and times, 40 for notes, velocities and the arpeggiator's values.
EQ_EDIT_LABELS = {'Low Fc', 'Mid Fc', 'High Fc', 'Mid Q'}
ENVELOPE_EDIT_PREFIXES = ('Level:', 'Time:')

CHECKBOX_W = 13
CHECKBOX_LABEL_GAP = 19   # checkbox left edge to its label, as in the record given in full
LABEL_INSET = 5           # labels stand a little right of their column's title
PAIR_GAP = 8              # between the two cells of a shared row
MIN_LABEL_W, MAX_LABEL_W = 60, 120
MIN_TITLE_W = 100
LEFT, RIGHT = 10, 10
MAX_COLUMN_GAP = 30


# ---------------------------------------------------------------------------------------------
# Text widths from the bitmap fonts' advance tables.

def read_advances(name):
    text = open(os.path.join(REPO, 'resources', 'FontMetrics.h')).read()
    m = re.search(r'kAdvance%s\[95\] = \{([^}]*)\}' % name, text)
    if not m:
        sys.exit('transcribe_layouts: no advance table %s in resources/FontMetrics.h' % name)
    values = [int(v) for v in m.group(1).replace('\n', ' ').split(',') if v.strip()]
    if len(values) != 95:
        sys.exit('transcribe_layouts: advance table %s has %d entries' % (name, len(values)))
    return values


ADVANCES = {LABEL_FONT: read_advances('G10'), TITLE_FONT: read_advances('H11')}


def text_width(text, font):
    table = ADVANCES[font]
    return sum(table[ord(c) - 32] if 32 <= ord(c) < 127 else 9 for c in text)


def round_up(value, step):
    return int(math.ceil(value / float(step)) * step)


# ---------------------------------------------------------------------------------------------
# Reading the document.

QSTR = r'"((?:[^"\\]|\\.)*)"'


def table_rows(lines, header):
    """The cells of every row of the table whose header line starts with `header`."""
    for i, line in enumerate(lines):
        if line.startswith(header):
            rows = []
            for row in lines[i + 2:]:
                if not row.startswith('|'):
                    break
                rows.append([c.strip() for c in row.strip().strip('|').split('|')])
            return rows
    sys.exit('transcribe_layouts: the document has no table headed %r' % header)


def parse_full_record(lines):
    rows = table_rows(lines, '| kind | text | fontName | code | paramId | x | y | w | h |')
    out = []
    for cells in rows:
        kind = re.fullmatch(QSTR, cells[0]).group(1)
        text = re.fullmatch(QSTR, cells[1]).group(1) if cells[1] else ''
        font = re.fullmatch(QSTR, cells[2]).group(1) if cells[2] else ''
        nums = [int(c, 0) for c in cells[3:9]]
        out.append(dict(kind=kind, text=text, font=font, code=nums[0], param=nums[1],
                        x=nums[2], y=nums[3], w=nums[4], h=nums[5]))
    return out


def parse_list(lines):
    rows = table_rows(lines, '| code | titles | controls |')
    records = []
    for cells in rows:
        code = int(cells[0], 16)
        titles = [] if cells[1] == '-' else re.findall(QSTR, cells[1])
        controls = []
        for m in re.finditer(r'([pcev]):([0-9A-F]+) ' + QSTR, cells[2]):
            controls.append(dict(letter=m.group(1), param=int(m.group(2), 16), label=m.group(3)))
        if len(controls) != len(re.findall(r'(?:^|, )\w+:', cells[2])):
            sys.exit('transcribe_layouts: record 0x%04X has a control the list cannot read' % code)
        records.append(dict(code=code, titles=titles, controls=controls))
    return records


def parse_totals(text):
    m = re.search(r'(\d+) page records, each of (\d+) × (\d+) pixels, with (\d+) children in '
                  r'all: (\d+) titles, (\d+) labels, (\d+) value bars, (\d+) popup menus, '
                  r'(\d+) edit texts and (\d+) checkboxes', text)
    if not m:
        sys.exit('transcribe_layouts: the document does not state the table totals')
    keys = ['records', 'page_w', 'page_h', 'children', 'titles', 'labels', 'v', 'p', 'e', 'c']
    return dict(zip(keys, (int(g) for g in m.groups())))


# ---------------------------------------------------------------------------------------------
# Laying out a record.

def control_width(code, c):
    letter, label = c['letter'], c['label']
    if letter == 'c':
        return CHECKBOX_W
    if letter == 'p':
        if label in WIDE_LIST_LABELS:
            return 154
        return 31 if label in NARROW_LIST_LABELS else 96
    if letter == 'v':
        return 103 if c['param'] in WIDE_BAR_IDS else 96
    if label in EQ_EDIT_LABELS:
        return 96
    return 37 if label.startswith(ENVELOPE_EDIT_PREFIXES) else 40


def element(kind, text, font, code, param, x, y, w, h=ROW_H):
    return dict(kind=kind, text=text, font=font, code=code, param=param, x=x, y=y, w=w, h=h)


class Column:
    """One column of a record: its groups, rows and widths."""

    def __init__(self, code, groups, rows_available):
        self.code = code
        self.groups = groups          # [(title or None, [controls])]
        self.rows_available = rows_available
        for _, controls in groups:
            for c in controls:
                c['w'] = control_width(code, c)
        self.lines = self._rows()     # each line: ('title', text) or ('cells', [controls])
        if len(self.lines) > rows_available:
            sys.exit('transcribe_layouts: record 0x%04X needs %d rows in a column, has %d'
                     % (code, len(self.lines), rows_available))
        labels = [c['label'] for _, cs in groups for c in cs]
        widest = max(text_width(t, LABEL_FONT) for t in labels)
        self.label_w = max(MIN_LABEL_W, round_up(widest + 4, 5))
        if self.label_w > MAX_LABEL_W:
            sys.exit('transcribe_layouts: record 0x%04X has a label wider than %d'
                     % (code, MAX_LABEL_W))
        self.cell_w = {}
        titles = [t for t, _ in groups if t]
        self.title_w = max([MIN_TITLE_W] + [round_up(text_width(t, TITLE_FONT) + 4, 5)
                                            for t in titles])
        self.width = max([self.title_w] + [LABEL_INSET + self._line_width(line)
                                           for kind, line in self.lines if kind == 'cells'])

    def _rows(self):
        count = sum(len(cs) for _, cs in self.groups) + sum(1 for t, _ in self.groups[1:] if t)
        pair = count > self.rows_available
        lines = []
        for index, (title, controls) in enumerate(self.groups):
            if index > 0 and title:
                lines.append(('title', title))
            i = 0
            while i < len(controls):
                c = controls[i]
                if (pair and i + 1 < len(controls) and self._narrow(c)
                        and self._narrow(controls[i + 1])):
                    lines.append(('cells', [c, controls[i + 1]]))
                    i += 2
                else:
                    lines.append(('cells', [c]))
                    i += 1
        return lines

    @staticmethod
    def _narrow(c):
        return c['letter'] == 'p' and c['w'] == 31

    def _cell_width(self, c):
        if c['letter'] == 'c':
            return CHECKBOX_LABEL_GAP + self.label_w
        return self.label_w + c['w']

    def _line_width(self, cells):
        return sum(self._cell_width(c) for c in cells) + PAIR_GAP * (len(cells) - 1)

    def place(self, x):
        """Titles, labels and controls of the column with its left edge at x."""
        titles, labels, controls = [], [], []
        if self.groups[0][0]:
            titles.append(element('text', self.groups[0][0], TITLE_FONT, TITLE_CODE, -1,
                                  x, TITLE_Y, self.title_w))
        for row, (kind, line) in enumerate(self.lines):
            y = FIRST_ROW_Y + ROW_STEP * row
            if kind == 'title':
                titles.append(element('text', line, TITLE_FONT, TITLE_CODE, -1, x, y,
                                      self.title_w))
                continue
            cx = x + LABEL_INSET
            for c in line:
                keyword, child_code = KINDS[c['letter']]
                if c['letter'] == 'c':
                    controls.append(element(keyword, '', '', child_code, c['param'], cx, y,
                                            CHECKBOX_W))
                    labels.append(element('text', c['label'], LABEL_FONT, LABEL_CODE, -1,
                                          cx + CHECKBOX_LABEL_GAP, y, self.label_w))
                else:
                    labels.append(element('text', c['label'], LABEL_FONT, LABEL_CODE, -1, cx, y,
                                          self.label_w))
                    controls.append(element(keyword, '', '', child_code, c['param'],
                                            cx + self.label_w, y, c['w']))
                cx += self._cell_width(c) + PAIR_GAP
        return titles, labels + controls


def split_groups(record):
    plan = GROUPS.get(record['code'])
    if plan is None:
        sys.exit('transcribe_layouts: no grouping for record 0x%04X' % record['code'])
    controls = list(record['controls'])
    titles = list(record['titles'])
    columns = []
    for column_plan in plan.split('|'):
        groups = []
        for size in column_plan.split('+'):
            n = int(size)
            groups.append((titles.pop(0) if titles else None, controls[:n]))
            controls = controls[n:]
        columns.append(groups)
    if controls or titles:
        sys.exit('transcribe_layouts: the grouping of record 0x%04X does not match its list'
                 % record['code'])
    return columns


def lay_out(record):
    code = record['code']
    height = SHORT_PAGE_H if code in SHORT_PAGES else PAGE_H
    rows_available = min(ROW_COUNT, (height - FIRST_ROW_Y - ROW_H) // ROW_STEP + 1)
    columns = [Column(code, groups, rows_available) for groups in split_groups(record)]
    free = PAGE_W - LEFT - RIGHT - sum(c.width for c in columns)
    gap = min(MAX_COLUMN_GAP, free // (len(columns) - 1)) if len(columns) > 1 else 0
    if free < PAIR_GAP * (len(columns) - 1):
        sys.exit('transcribe_layouts: record 0x%04X needs %d pixels across, the page has %d'
                 % (code, sum(c.width for c in columns) + PAIR_GAP * (len(columns) - 1),
                    PAGE_W - LEFT - RIGHT))
    titles, rest = [], []
    x = LEFT
    for column in columns:
        t, r = column.place(x)
        titles += t
        rest += r
        x += column.width + gap
    return titles + rest


# ---------------------------------------------------------------------------------------------
# The list notation of a laid-out record: its titles, and each control with the label of its
# row (left of it, right of a checkbox).

def list_notation(children):
    titles = [c['text'] for c in children if c['code'] == TITLE_CODE]
    out = []
    for c in children:
        letter = CODE_LETTER.get(c['code'])
        if not letter:
            continue
        row = [l for l in children if l['code'] == LABEL_CODE and abs(l['y'] - c['y']) <= 1]
        if letter == 'c':
            beside = [l for l in row if l['x'] > c['x']]
            label = min(beside, key=lambda l: l['x'])['text'] if beside else '?'
        else:
            before = [l for l in row if l['x'] < c['x']]
            label = max(before, key=lambda l: l['x'])['text'] if before else '?'
        out.append('%s:%02X "%s"' % (letter, c['param'], label))
    return titles, out


def document_notation(record):
    return record['titles'], ['%s:%02X "%s"' % (c['letter'], c['param'], c['label'])
                              for c in record['controls']]


# ---------------------------------------------------------------------------------------------
# Output.

def c_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def write_cpp(path, records, children_of):
    out = []
    out.append('// Transcribed once by tools/transcribe_layouts.py; this file is now the source of')
    out.append('// the page layouts. Edit it directly and keep the tests in tests/ui green.')
    out.append('#include "ui/resources/CLayoutTable.h"')
    out.append('')
    out.append('namespace {')
    out.append('')
    out.append('// Fields: kind, text, font, code, parameter id, x, y, w, h, child count, children.')
    for r in records:
        out.append('const LayoutElement kPage%04X[] = {' % r['code'])
        for c in children_of[r['code']]:
            out.append('    {%s, %s, %s, %d, %s, %d, %d, %d, %d, 0, nullptr},' % (
                c_string(c['kind']), c_string(c['text']), c_string(c['font']), c['code'],
                '-1' if c['param'] < 0 else '0x%02X' % c['param'], c['x'], c['y'], c['w'],
                c['h']))
        out.append('};')
        out.append('')
    out.append('const LayoutElement kPages[] = {')
    for r in records:
        out.append('    {"Layer", "", "", 0x%04X, -1, 0, 0, %d, %d, %d, kPage%04X},' % (
            r['code'], PAGE_W, PAGE_H, len(children_of[r['code']]), r['code']))
    out.append('};')
    out.append('')
    out.append('}  // namespace')
    out.append('')
    out.append('std::span<const LayoutElement> CLayoutTable::Pages() { return kPages; }')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def check_totals(totals, records, children_of):
    counts = {'titles': 0, 'labels': 0, 'v': 0, 'p': 0, 'e': 0, 'c': 0}
    for r in records:
        for c in children_of.get(r['code'], []):
            if c['code'] == TITLE_CODE:
                counts['titles'] += 1
            elif c['code'] == LABEL_CODE:
                counts['labels'] += 1
            else:
                counts[CODE_LETTER[c['code']]] += 1
    problems = []
    if len(records) != totals['records']:
        problems.append('%d records, the document states %d' % (len(records), totals['records']))
    if sum(counts.values()) != totals['children']:
        problems.append('%d children, the document states %d'
                        % (sum(counts.values()), totals['children']))
    for key, n in counts.items():
        if n != totals[key]:
            problems.append('%d of %s, the document states %d' % (n, key, totals[key]))
    return problems


def read_dump(dump):
    """The records the dumper prints: "L code w h count" lines, each followed by its children
    as "E kind text font code param x y w h"."""
    children_of, order = {}, []
    current = None
    for line in dump.splitlines():
        if line.startswith('L '):
            code, w, h, count = (int(v, 0) for v in line.split()[1:])
            current = children_of.setdefault(code, [])
            order.append((code, w, h, count))
            continue
        m = re.fullmatch(r'E %s %s %s (-?\d+) (-?\d+) (-?\d+) (-?\d+) (-?\d+) (-?\d+)'
                         % (QSTR, QSTR, QSTR), line)
        if not m or current is None:
            sys.exit('transcribe_layouts: the dumper printed %r' % line)
        nums = [int(v) for v in m.groups()[3:]]
        current.append(element(m.group(1), m.group(2), m.group(3), nums[0], nums[1], nums[2],
                               nums[3], nums[4], nums[5]))
    return children_of, order


def compare(records, full, children_of, order, totals):
    problems = []
    codes = [code for code, _, _, _ in order]
    if codes != [r['code'] for r in records]:
        problems.append('compiled record codes %s differ from the list'
                        % ' '.join('%04X' % c for c in codes))
    for code, w, h, count in order:
        if (w, h) != (totals['page_w'], totals['page_h']) or count != len(children_of[code]):
            problems.append('0x%04X: page %dx%d with %d children' % (code, w, h, count))
    for r in records:
        got = list_notation(children_of.get(r['code'], []))
        if got != document_notation(r):
            problems.append('0x%04X: document %s\n        compiled %s'
                            % (r['code'], document_notation(r), got))
    if children_of.get(records[0]['code']) != full:
        problems.append('record 0x%04X differs from the one given in full' % records[0]['code'])
    return problems + check_totals(totals, records, children_of)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('document')
    ap.add_argument('--out', default=os.path.join(REPO, 'ui', 'LayoutTableData.cpp'))
    ap.add_argument('--check', metavar='DUMPER')
    args = ap.parse_args()

    text = open(args.document, encoding='utf-8').read()
    lines = text.splitlines()
    totals = parse_totals(text)
    full = parse_full_record(lines)
    records = parse_list(lines)
    if not records or len({r['code'] for r in records}) != len(records):
        sys.exit('transcribe_layouts: the list of records is empty or names a code twice')

    full_code = records[0]['code']
    problems = []
    if list_notation(full) != document_notation(records[0]):
        problems.append('record 0x%04X given in full differs from its line in the list'
                        % full_code)

    if args.check:
        dump = subprocess.run([args.check], check=True, capture_output=True,
                              text=True).stdout
        children_of, order = read_dump(dump)
        problems += compare(records, full, children_of, order, totals)
        for p in problems:
            print(p)
        print('%d records checked, %d differences' % (len(records), len(problems)))
        return 1 if problems else 0

    children_of = {full_code: full}
    for r in records[1:]:
        children_of[r['code']] = lay_out(r)
        if list_notation(children_of[r['code']]) != document_notation(r):
            problems.append('record 0x%04X does not read back as its line' % r['code'])
    problems += check_totals(totals, records, children_of)
    if problems:
        for p in problems:
            print(p, file=sys.stderr)
        return 1
    write_cpp(args.out, records, children_of)
    print('wrote %d records, %d children to %s'
          % (len(records), sum(len(v) for v in children_of.values()), args.out))
    return 0


if __name__ == '__main__':
    sys.exit(main())
