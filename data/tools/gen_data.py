#!/usr/bin/env python3
"""Regenerates the shipped data packets in data/ from the readable tables here.

    python3 data/tools/gen_data.py          # rewrite data/*.xml
    python3 data/tools/gen_data.py --check  # exit 1 when a file differs

The .xml files are the product and are committed; the build never runs this.
Each file is one line: the XML declaration, two blanks, the DATAPACKET, no
final line break. Every attribute value is escaped and every character above
127 is written as a decimal character reference, so the files are pure ASCII.
"""
import pathlib
import sys

TOOLS = pathlib.Path(__file__).resolve().parent
DATA = TOOLS.parent

HEADER = '<?xml version="1.0" standalone="yes"?>  '


def escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == '&':
            out.append('&amp;')
        elif ch == '"':
            out.append('&quot;')
        elif ch == "'":
            out.append('&apos;')
        elif ch == '<':
            out.append('&lt;')
        elif ch == '>':
            out.append('&gt;')
        elif code < 32:
            out.append('&#%03d;' % code)
        elif code > 127:
            out.append('&#%d;' % code)
        else:
            out.append(ch)
    return ''.join(out)


def packet(fields, rows):
    """fields: (name, type, width or None); rows: tuples in field order (None = NULL)."""
    parts = [HEADER, '<DATAPACKET Version="2.0"><METADATA><FIELDS>']
    for name, ftype, width in fields:
        attrs = 'attrname="%s" fieldtype="%s"' % (name, ftype)
        if width is not None:
            attrs += ' WIDTH="%d"' % width
        parts.append('<FIELD %s/>' % attrs)
    parts.append('</FIELDS><PARAMS/></METADATA><ROWDATA>')
    for row in rows:
        if len(row) != len(fields):
            raise ValueError('row %r does not match the fields' % (row,))
        attrs = []
        for (name, ftype, width), value in zip(fields, row):
            if value is None:
                continue
            text = str(value)
            if ftype == 'i4':
                int(text)
            elif width is not None and len(text) > width:
                raise ValueError('%s longer than %d: %r' % (name, width, text))
            attrs.append('%s="%s"' % (name, escape(text)))
        parts.append('<ROW %s/>' % ' '.join(attrs))
    parts.append('</ROWDATA></DATAPACKET>')
    return ''.join(parts)


def read_tsv(name, columns):
    rows = []
    path = TOOLS / name
    for number, line in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
        if not line.strip() or line.startswith('#'):
            continue
        cells = line.split('\t')
        if len(cells) != columns:
            raise ValueError('%s:%d: expected %d columns, found %d'
                             % (path, number, columns, len(cells)))
        rows.append(tuple(cells))
    return rows


def read_snippets(name):
    path = TOOLS / name
    snippets = []
    current = None
    for number, line in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
        if line.startswith('==='):
            head = line[3:].split('|', 1)
            if len(head) != 2:
                raise ValueError('%s:%d: expected "=== group | description"' % (path, number))
            current = [int(head[0]), head[1].strip(), []]
            snippets.append(current)
        elif current is not None:
            current[2].append(line.rstrip())
        elif line.strip() and not line.startswith('#'):
            raise ValueError('%s:%d: text before the first snippet' % (path, number))
    result = []
    for group, description, lines in snippets:
        while lines and not lines[0]:
            lines.pop(0)
        while lines and not lines[-1]:
            lines.pop()
        result.append((group, description, '\r\n'.join(lines)))
    return result


def build():
    files = {}
    files['VURIDAZa_msg.xml'] = packet(
        [('NM_FORM', 'string', 60), ('NM_COMPONENTE', 'string', 60),
         ('TX_REFERENTE', 'string', 400)],
        read_tsv('msg.tsv', 3))
    files['VURIDAZa_Nom.xml'] = packet(
        [('NM_CLASSE', 'string', 60), ('TX_NOMECLATURA', 'string', 10)],
        read_tsv('nom.tsv', 2))
    files['VURIDAZa_CLDTS.xml'] = packet(
        [('NM_CLASSE', 'string', 60), ('NM_PROPRIEDADE', 'string', 60)],
        read_tsv('cldts.tsv', 2))
    files['VURIDAZa_LP.xml'] = packet(
        [('NM_FORMULARIO', 'string', 60), ('NR_TOP', 'i4', None), ('NR_LEFT', 'i4', None),
         ('NR_HEIGHT', 'i4', None), ('NR_WIDTH', 'i4', None)],
        [])
    files['VURIDAZa_Config_New.xml'] = packet(
        [('TX_CONFIG', 'string', 60), ('VL_CONFIG', 'string', 10),
         ('ID_TIPO_DADO', 'i4', None)],
        read_tsv('config.tsv', 3))
    files['VURIDAZa_TCs.xml'] = packet(
        [('id_tipo_cs', 'i4', None), ('ds_tipo_cs', 'string', 40)],
        read_tsv('groups.tsv', 2))
    files['VURIDAZa_CodeSnippets.xml'] = packet(
        [('id_tipo_cs', 'i4', None), ('ds_code_Snipplet', 'string', 200),
         ('tx_code_snipplet', 'string', 5000)],
        read_snippets('snippets.txt'))
    return files


def main():
    check = '--check' in sys.argv[1:]
    stale = []
    for name, text in build().items():
        data = text.encode('ascii')
        path = DATA / name
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(name)
        else:
            path.write_bytes(data)
    for name in stale:
        print('out of date: data/%s' % name)
    return 1 if stale else 0


if __name__ == '__main__':
    sys.exit(main())
