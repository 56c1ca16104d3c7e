#!/usr/bin/env python3
"""CPU time and peak memory of nvcalc-batch on inputs made to hurt it, each refused:
a workbook whose sheet holds one 600 MB comment, one of twelve million empty shared strings,
and 100 MiB and 400 MiB of text with no line end. Prints figures; asserts nothing.
    bench/hostile-inputs.py BUILD_DIR/src/batch/nvcalc-batch"""
import os
import subprocess
import sys
import tempfile
import time
import zipfile

COMMAND = sys.argv[1]

CONTENT_TYPES = (b'<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/'
                 b'2006/content-types"><Default Extension="rels" ContentType="application/vnd.'
                 b'openxmlformats-package.relationships+xml"/><Default Extension="xml" '
                 b'ContentType="application/xml"/></Types>')
RELS = (b'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
        b'2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
        b'officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
        b'</Relationships>')
WORKBOOK = (b'<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/'
            b'spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/'
            b'officeDocument/2006/relationships"><sheets><sheet name="Pay" sheetId="1" '
            b'r:id="rId1"/></sheets></workbook>')
WORKBOOK_RELS = (b'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/'
                 b'package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.'
                 b'openxmlformats.org/officeDocument/2006/relationships/worksheet" '
                 b'Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.'
                 b'openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
                 b'Target="sharedStrings.xml"/></Relationships>')
SHEET_START = (b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/'
               b'spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>'
               b'MonthlySalary</t></is></c></row>')
SHEET_END = b'<row r="2"><c r="A2"><v>150000</v></c></row></sheetData></worksheet>'


def workbook(path, sheet_middle, strings):
    """A workbook whose sheet holds `sheet_middle` (pieces, streamed) between its rows."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as book:
        book.writestr("[Content_Types].xml", CONTENT_TYPES)
        book.writestr("_rels/.rels", RELS)
        book.writestr("xl/workbook.xml", WORKBOOK)
        book.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
        with book.open("xl/sharedStrings.xml", "w", force_zip64=True) as part:
            for piece in strings:
                part.write(piece)
        with book.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as part:
            part.write(SHEET_START)
            for piece in sheet_middle:
                part.write(piece)
            part.write(SHEET_END)


def measure(label, arguments, stdin=None):
    """One run under /usr/bin/time: CPU seconds and this run's own peak memory."""
    with tempfile.NamedTemporaryFile() as report, \
            (open(stdin, "rb") if stdin else open(os.devnull, "rb")) as given:
        start = time.monotonic()
        ran = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", report.name, COMMAND,
                              *arguments], stdin=given, capture_output=True)
        wall = time.monotonic() - start
        user, system, kib = open(report.name).read().split()[-3:]
    said = ran.stderr.decode(errors="replace").strip().splitlines()
    print(f"{label}: exit {ran.returncode}, {float(user) + float(system):.2f} s CPU, "
          f"{wall:.2f} s, peak RSS {int(kib) / 1024:.0f} MB")
    print(f"    {said[0][:150] if said else ''}")


def main():
    with tempfile.TemporaryDirectory() as work:
        comment = os.path.join(work, "comment.xlsx")
        chunk = b"x" * (1 << 20)
        empty_strings = b'<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/' \
                        b'spreadsheetml/2006/main">'
        workbook(comment, [b"<!--"] + [chunk] * 600 + [b"-->"], [empty_strings, b"</sst>"])
        print(f"comment.xlsx: {os.path.getsize(comment) / 1024:.0f} KB")
        measure("one 600 MB comment", [comment])
        strings = os.path.join(work, "strings.xlsx")
        workbook(strings, [], [empty_strings] + [b"<si/>" * (1 << 20)] * 12 + [b"</sst>"])
        print(f"strings.xlsx: {os.path.getsize(strings) / 1024:.0f} KB")
        measure("twelve million empty shared strings", [strings])
        for mib in (100, 400):
            line = os.path.join(work, "line.csv")
            with open(line, "wb") as out:
                for _ in range(mib):
                    out.write(b"a" * (1 << 20))
            measure(f"{mib} MiB without a line end", [], stdin=line)


if __name__ == "__main__":
    main()
