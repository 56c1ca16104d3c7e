#!/usr/bin/python3
"""nvcalc-batch and .xlsx workbooks, checked by an independent reader and writer: openpyxl writes
the workbooks it reads and reads back the ones it writes.

    xlsx_test.py NVCALC_BATCH
"""
import csv
import datetime
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

import openpyxl

BATCH = sys.argv.pop(1) if len(sys.argv) > 1 else "nvcalc-batch"
WORK = tempfile.mkdtemp(prefix="nvcalc-xlsx-")

INTEGER_FORMAT = "#,##0;-#,##0;0"
MONEY_FORMAT = "#,##0.00;(#,##0.00)"
FIGURES = ["TotalTaxable", "AnnualTax", "MonthlyTax", "AnnualIncome", "NetMonthlySalary"]


def run(*arguments, stdin=None):
    return subprocess.run([BATCH, *arguments], input=stdin, capture_output=True)


def path(name):
    return os.path.join(WORK, name)


def rewrite(source, target, change, extra=None):
    """Copies a workbook, passing each part's bytes through change(name, data), and adds the
    parts in `extra`."""
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for item in old.infolist():
            new.writestr(item.filename, change(item.filename, old.read(item.filename)))
        for name, data in (extra or {}).items():
            new.writestr(name, data)


def shared_strings(sheet):
    """The worksheet's inline strings moved to a table of shared strings, as Excel keeps them;
    "Amina" as rich text in two runs. Gives the new worksheet and the table."""
    strings = []

    def share(match):
        text = match.group(2)
        if text not in strings:
            strings.append(text)
        return b'<c r="%s" t="s"><v>%d</v></c>' % (match.group(1), strings.index(text))

    sheet = re.sub(rb'<c r="([A-Z]+\d+)" t="inlineStr"><is><t>([^<]*)</t></is></c>', share, sheet)
    items = [b"<si><r><t>Am</t></r><r><rPr><b/></rPr><t>ina</t></r><rPh sb=\"0\" eb=\"2\"><t>x</t></rPh></si>"
             if text == b"Amina" else b"<si><t>" + text + b"</t></si>" for text in strings]
    table = (b'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/'
             b'spreadsheetml/2006/main" count="%d" uniqueCount="%d">' % (len(items), len(items)) +
             b"".join(items) + b"</sst>")
    return sheet, table


def payroll_workbook(name):
    """A payroll as a clerk keeps it: numbers, text, a CNIC and an NTN with leading zeros,
    a date, a boolean, a formula, shared strings; openpyxl writes formulas without results, so
    the formula's cached value is put in by hand afterwards, and one name becomes a rich
    inline string."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "March 2014"
    ws.append(["Id", "CNIC", "NTN", "Name", "Monthly Salary", "Eid/Christmas Bonus", "Joined",
               "Permanent", "Performance"])
    ws.append([7, "42101-1234567-1", "0712345", "Amina", 150000, 100000,
               datetime.date(2010, 1, 5), True, None])
    ws.append([8, "04210-7654321-2", "0700001", "Bilal", "30000", None, None, False, 0.1])
    ws.append([])
    ws.append([9, "35202-1111111-3", "0000009", "Chaudhry", 200000.25, None, None, None,
               "=1000*150"])
    ws.append([10, "61101-2222222-4", "0000010", "RICH", 1e15 / 7, 1, None, None, None])
    other = wb.create_sheet("Summary")
    other.append(["Total", 5])
    wb.save(path("openpyxl.xlsx"))

    table = []

    def change(part, data):
        if part == "xl/worksheets/sheet1.xml":
            data = re.sub(rb"<f>1000\*150</f><v\s*/?>(</v>)?", b"<f>1000*150</f><v>150000</v>", data)
            data = re.sub(rb'<c r="D6" t="inlineStr"><is><t>RICH</t></is></c>',
                          b'<c r="D6" t="inlineStr"><is><r><t>Dur</t></r><r><rPr><b/></rPr>'
                          b'<t>rani</t></r></is></c>', data)
            data, strings = shared_strings(data)
            table.append(strings)
        if part == "xl/_rels/workbook.xml.rels":
            data = data.replace(b"</Relationships>", b'<Relationship Id="rIdStrings" Type="http://'
                                b'schemas.openxmlformats.org/officeDocument/2006/relationships/'
                                b'sharedStrings" Target="sharedStrings.xml"/></Relationships>')
        if part == "[Content_Types].xml":
            data = data.replace(b"</Types>", b'<Override PartName="/xl/sharedStrings.xml" '
                                b'ContentType="application/vnd.openxmlformats-officedocument.'
                                b'spreadsheetml.sharedStrings+xml"/></Types>')
        return data

    with zipfile.ZipFile(path("openpyxl.xlsx")) as source:  # the table, made first
        change("xl/worksheets/sheet1.xml", source.read("xl/worksheets/sheet1.xml"))
    rewrite(path("openpyxl.xlsx"), path(name), change, {"xl/sharedStrings.xml": table[0]})
    wb = openpyxl.load_workbook(path(name))  # openpyxl itself reads it so
    assert wb.active["D2"].value == "Amina" and wb.active["B2"].value == "42101-1234567-1"
    return path(name)


def exact_figures(csv_bytes):
    """The figures of each row of `--exact` CSV output, by Id."""
    rows = csv_bytes.decode().splitlines()
    header = rows[0].split(",")
    at = [header.index(figure) for figure in FIGURES]
    figures = {}
    for line in rows[1:]:
        cells = line.split(",")
        figures[cells[0]] = [float(cells[i]) if cells[i] else None for i in at]
    return figures


class ReadingWorkbooks(unittest.TestCase):
    def test_a_clerks_workbook_is_read_cell_by_cell(self):
        workbook = payroll_workbook("payroll.xlsx")
        ran = run(workbook)
        self.assertEqual(ran.returncode, 0, ran.stderr)
        lines = ran.stdout.decode().splitlines()
        self.assertEqual(lines[0], "Id,CNIC,NTN,Name,Monthly Salary,Eid/Christmas Bonus,Joined,"
                                   "Permanent,Performance," + ",".join(FIGURES) + ",Error,TaxYear")
        self.assertEqual(lines[1], "7,42101-1234567-1,0712345,Amina,150000,100000,2010-01-05,TRUE,,"
                                   "1900000,157500.00,13125.00,1742500.00,145208.33,,2013-14")
        self.assertEqual(lines[2], "8,04210-7654321-2,0700001,Bilal,30000,,,FALSE,0.1,"
                                   "360000,0.00,0.00,360000.10,30000.01,,2013-14")
        # the formula by its cached value; the rich inline string by its runs
        self.assertEqual(lines[3], "9,35202-1111111-3,0000009,Chaudhry,200000.25,,,,150000,"
                                   "2550003,272500.60,22708.38,2277502.40,189791.87,,2013-14")
        self.assertTrue(lines[4].startswith("10,61101-2222222-4,0000010,Durrani,"), lines[4])
        self.assertEqual(len(lines), 5)  # the empty row is no row

    def test_a_number_cell_is_the_double_the_file_holds(self):
        # 2^53 + 1 and a little: the double nearest to it is 2^53 + 2, but read as decimal text
        # at extended precision, as a text cell is, it first becomes 2^53 + 1 and then, a tie,
        # 2^53. A number cell is the double the file stores, with no decimal reading between.
        stored = "9007199254740993.0000000001"
        wb = openpyxl.Workbook()
        wb.active.append(["Id", "Gratuity"])
        wb.active.append([1, 7])
        wb.save(path("stored.xlsx"))
        rewrite(path("stored.xlsx"), path("exact.xlsx"),
                lambda part, data: data.replace(b"<v>7</v>", stored.encode()
                                                .join([b"<v>", b"</v>"])))
        from_workbook = exact_figures(run("--exact", path("exact.xlsx")).stdout)["1"][0]
        self.assertEqual(from_workbook, float(stored))
        self.assertEqual(from_workbook, 2.0 ** 53 + 2)
        from_text = exact_figures(run("--exact", stdin=f"Id,Gratuity\n1,{stored}\n".encode()).stdout)
        self.assertEqual(from_text["1"][0], 2.0 ** 53)

    def test_escaped_characters_are_decoded_and_what_no_text_holds_is_kept_as_written(self):
        def change(part, data):
            if part == "xl/worksheets/sheet1.xml":
                data = re.sub(rb'<c r="D2"[^>]*>.*?</c>',
                              b'<c r="D2" t="inlineStr"><is><t>Am_x0000_ina_x000D__xD83D__xDE00_'
                              b' _x005F_x0041_ _xD800_!</t></is></c>', data)
            return data
        rewrite(payroll_workbook("plain.xlsx"), path("escaped.xlsx"), change)
        ran = run(path("escaped.xlsx"))
        self.assertEqual(ran.returncode, 0, ran.stderr)
        name = list(csv.reader(io.StringIO(ran.stdout.decode())))[1][3]
        self.assertEqual(name, "Am_x0000_ina\r\U0001F600 _x0041_ _xD800_!")

    def test_another_worksheet_by_name(self):
        ran = run("--sheet", "Summary", payroll_workbook("sheets.xlsx"))
        self.assertEqual(ran.returncode, 2)  # "Total" names no input column
        self.assertIn(b"names no input column", ran.stderr)

    def test_standard_input(self):
        workbook = payroll_workbook("stdin.xlsx")
        with open(workbook, "rb") as bytes_:
            ran = run(stdin=bytes_.read())
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertEqual(ran.stdout, run(workbook).stdout)


class WritingWorkbooks(unittest.TestCase):
    def test_figures_exact_formats_as_the_window_and_cells_keep_their_type(self):
        workbook = payroll_workbook("source.xlsx")
        out = path("written.xlsx")
        ran = run(workbook, "-o", out, "--explain")
        self.assertEqual(ran.returncode, 0, ran.stderr)
        exact = exact_figures(run("--exact", workbook).stdout)
        ws = openpyxl.load_workbook(out).active
        rows = list(ws.iter_rows())
        header = [cell.value for cell in rows[0]]
        self.assertEqual(header[-8:], FIGURES + ["Error", "TaxYear", "Working"])
        self.assertTrue(all(cell.font.b for cell in rows[0]))
        self.assertEqual(ws.freeze_panes, "A2")
        first_figure = header.index("TotalTaxable")
        for row in rows[1:]:
            identifier = str(row[0].value)
            figures = row[first_figure:first_figure + 5]
            self.assertEqual([cell.value for cell in figures], exact[identifier], identifier)
            self.assertTrue(all(cell.data_type == "n" for cell in figures))
            self.assertEqual([cell.number_format for cell in figures],
                             [INTEGER_FORMAT] + [MONEY_FORMAT] * 4)
            self.assertTrue(row[-1].value.startswith(("Band", "Tax-free")), row[-1].value)
        amina = rows[1]
        self.assertEqual([cell.value for cell in amina[:3]], [7, "42101-1234567-1", "0712345"])
        self.assertEqual((amina[0].data_type, amina[1].data_type, amina[2].data_type),
                         ("n", "s", "s"))
        self.assertEqual(amina[6].value, datetime.datetime(2010, 1, 5))
        self.assertTrue(amina[6].is_date)
        self.assertIs(amina[7].value, True)
        self.assertEqual(rows[2][4].value, "30000")  # text stays text
        # every column as wide as its longest text
        for column, cell in zip("ABCDEFGHI", rows[1]):
            if isinstance(cell.value, str):
                self.assertGreaterEqual(ws.column_dimensions[column].width, len(cell.value))

    def test_a_csv_payroll_to_a_workbook_and_back(self):
        csv = b"Id;Name;Monthly Salary\n7;Amina;150000\n8;Bilal;x\n"
        out = path("from-csv.xlsx")
        ran = run("-o", out, stdin=csv)
        self.assertEqual(ran.returncode, 1)  # Bilal's row is an error row, in place
        rows = list(openpyxl.load_workbook(out).active.values)
        # an input read as an amount is a number; text that is not one stays as it was
        self.assertEqual(rows[1][:4], ("7", "Amina", 150000, 1800000))
        self.assertEqual(rows[2][:3], ("8", "Bilal", "x"))
        self.assertEqual(rows[2][3:8], (None,) * 5)
        self.assertIn("is not an amount", rows[2][8])
        again = run(out)  # and the workbook through the command again, to CSV
        self.assertEqual(again.returncode, 1)
        # its figures are computed again in their place, not appended a second time
        self.assertEqual(again.stdout.decode().splitlines()[1],
                         "7,Amina,150000,1800000,140000.00,11666.67,1660000.00,138333.33,,2013-14")
        self.assertIn(b"hold figures of an earlier run", again.stderr)

    def test_salaries_found_for_targets_are_numbers_to_the_paisa_beside_the_csv_ones(self):
        wanted = b"Id,Eid,TargetNetMonthlySalary\n1,0,609916.66\n2,100000,x\n3,0,100000\n"
        out = path("solved.xlsx")
        ran = run("--tax-year", "2025-26", "--solve-for", "MonthlySalary", "-o", out,
                  stdin=wanted)
        self.assertEqual(ran.returncode, 1, ran.stderr)
        rows = list(openpyxl.load_workbook(out).active.iter_rows())
        header = [cell.value for cell in rows[0]]
        self.assertEqual(header, ["Id", "Eid", "TargetNetMonthlySalary", "MonthlySalary"] +
                         FIGURES + ["Error", "TaxYear", "Note"])
        # the same salaries, figures and notes as the CSV the command writes
        exact = list(csv.reader(io.StringIO(run(
            "--tax-year", "2025-26", "--solve-for", "MonthlySalary", "--exact",
            stdin=wanted).stdout.decode())))
        for row, expected in zip(rows[1:], exact[1:]):
            if expected[3]:
                self.assertEqual([cell.value for cell in row[3:9]],
                                 [float(text) for text in expected[3:9]])
                self.assertEqual(row[3].data_type, "n")
                self.assertEqual(row[3].number_format, MONEY_FORMAT)
            else:
                self.assertEqual([cell.value for cell in row[3:9]], [None] * 6)
            self.assertEqual([cell.value or "" for cell in row[9:12]], expected[9:12])
        self.assertIn("every salary from 833333.34 to 865843.41", rows[1][11].value)
        # a salary column the file has takes the salary in place
        in_place = path("solved-in-place.xlsx")
        own = b"Id,MonthlySalary,TargetNetMonthlySalary\n1,,100000\n"
        ran = run("--solve-for", "MonthlySalary", "-o", in_place, stdin=own)
        self.assertEqual(ran.returncode, 0, ran.stderr)
        row = list(openpyxl.load_workbook(in_place).active.values)[1]
        expected = list(csv.reader(io.StringIO(run(
            "--solve-for", "MonthlySalary", "--exact", stdin=own).stdout.decode())))[1]
        self.assertEqual(len(row), 11)  # no column added: the figures, Error, TaxYear, Note
        self.assertEqual(row[:3], ("1", float(expected[1]), 100000))
        self.assertEqual(row[7], float(expected[7]))

    def test_two_years_compared_are_numbers_in_the_windows_formats(self):
        payroll = b"Id,MonthlySalary\n7,300000\n8,x\n9,1000000\n"
        years = ["--tax-year", "2026-27", "--compare-tax-year", "2025-26"]
        out = path("impact.xlsx")
        ran = run(*years, "-o", out, stdin=payroll)
        self.assertEqual(ran.returncode, 1, ran.stderr)
        self.assertIn(b"2026-27 against 2025-26, 2 rows computed", ran.stderr)
        rows = list(openpyxl.load_workbook(out).active.iter_rows())
        compared = ["AnnualTax 2025-26", "MonthlyTax 2025-26", "NetMonthlySalary 2025-26",
                    "AnnualTax change (2026-27 minus 2025-26)",
                    "MonthlyTax change (2026-27 minus 2025-26)",
                    "NetMonthlySalary change (2026-27 minus 2025-26)"]
        self.assertEqual([cell.value for cell in rows[0]],
                         ["Id", "MonthlySalary"] + FIGURES + ["Error", "TaxYear"] + compared)
        exact = list(csv.reader(io.StringIO(
            run(*years, "--exact", stdin=payroll).stdout.decode())))
        for row, expected in zip(rows[1:], exact[1:]):
            cells = row[-6:]
            if expected[-1]:
                self.assertEqual([cell.value for cell in cells],
                                 [float(text) for text in expected[-6:]])
                self.assertTrue(all(cell.data_type == "n" for cell in cells))
                self.assertEqual([cell.number_format for cell in cells], [MONEY_FORMAT] * 6)
                self.assertEqual(row[8].value, "2026-27")
            else:
                self.assertEqual([cell.value for cell in cells], [None] * 6)
        self.assertEqual(rows[3][-6].value, 3685290)  # 2025-26's published tax of 12,000,000

    def test_text_that_is_not_utf8_fails_its_row_and_the_workbook_opens(self):
        out = path("latin-1.xlsx")
        ran = run("-o", out, stdin=b"Id,Name,MonthlySalary\n1,Jos\xe9,150000\n2,Ali,1\n")
        self.assertEqual(ran.returncode, 1, ran.stderr)
        rows = list(openpyxl.load_workbook(out).active.values)  # it opens
        self.assertEqual(rows[1][:3], ("1", None, "150000"))
        self.assertIn('column 2 holds "Jos\\xE9", which is not UTF-8 text', rows[1][8])
        self.assertEqual(rows[2][:4], ("2", "Ali", 1, 12))
        header = run("-o", path("refused.xlsx"), stdin=b"Id,Nam\xe9,MonthlySalary\n1,x,1\n")
        self.assertEqual(header.returncode, 2)
        self.assertFalse(os.path.exists(path("refused.xlsx")))

    def test_a_workbook_cut_short_or_no_workbook_at_all_is_called_so(self):
        book = openpyxl.Workbook()
        book.active.append(["Id", "MonthlySalary"])
        book.save(path("whole.xlsx"))
        with open(path("whole.xlsx"), "rb") as whole:
            data = whole.read()
        with open(path("renamed.xlsx"), "wb") as renamed:
            renamed.write(b"Id,MonthlySalary\n1,150000\n")
        cut = run(stdin=data[:len(data) // 2])  # as a file: BadWorkbooks
        self.assertEqual(cut.returncode, 2)
        self.assertIn(b"it is cut short: it begins as a zip archive", cut.stderr)
        renamed = run(path("renamed.xlsx"))
        self.assertIn(b"renamed.xlsx: it is no workbook: its content is not a zip archive",
                      renamed.stderr)

    def test_a_row_beyond_a_worksheets_limits_is_named_and_no_workbook_written(self):
        cases = [
            (b"Id,Name,MonthlySalary\n1,a,150000\n2," + b"x" * 40000 + b",150000\n",
             b"long.xlsx failed: standard input line 3: its column 2 holds 40,000 "
             b"characters, beyond the 32,767 a worksheet's cell holds; write CSV instead (-o with a name "
             b"ending in .csv, or standard output)"),
            (b",".join([b"MonthlySalary"] + [b"c%d" % i for i in range(16380)]) + b"\n1\n",
             b"its header cannot be written to a workbook: it would have 16,388 columns, beyond "
             b"the 16,384 a worksheet holds"),
        ]
        for given, said in cases:
            out = path("long.xlsx")
            ran = run("-o", out, stdin=given)
            self.assertEqual(ran.returncode, 2)
            self.assertIn(said, ran.stderr)
            self.assertFalse(os.path.exists(out))
            self.assertNotIn(b"[ERROR]", ran.stderr)  # the library's own words are not needed

    def test_text_a_spreadsheet_would_run_stays_text_in_csv(self):
        notes = ['=HYPERLINK("http://x.example","pay")', "+cmd|' /C calc'!A0", "@SUM(A1)", "-5",
                 "plain"]
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["Id", "Note", "MonthlySalary"])
        for note in notes:
            sheet.append([1, note, 1000])
            sheet.cell(row=sheet.max_row, column=2).data_type = "s"  # text, as typed after '
        book.save(path("formulas.xlsx"))
        ran = run(path("formulas.xlsx"))
        self.assertEqual(ran.returncode, 0, ran.stderr)
        written = [row[1] for row in csv.reader(io.StringIO(ran.stdout.decode()))][1:]
        self.assertEqual(written, ["'" + note for note in notes[:4]] + ["plain"])

    def test_a_failed_run_leaves_no_workbook(self):
        out = path("refused.xlsx")
        ran = run("-o", out, stdin=b"Id,Name\n1,Amina\n")
        self.assertEqual(ran.returncode, 2)
        self.assertFalse(os.path.exists(out))
        self.assertEqual([n for n in os.listdir(WORK) if n.startswith(".refused")], [])


def zip_bomb(name):
    """A valid workbook whose worksheet unpacks to far more than a hundred times its size."""
    def change(part, data):
        if part == "xl/worksheets/sheet1.xml":
            padding = b"<row r=\"1000\"><c r=\"A1000\" t=\"inlineStr\"><is><t>" + b"0" * (80 << 20)
            data = data.replace(b"</sheetData>", padding + b"</t></is></c></row></sheetData>")
        return data
    rewrite(payroll_workbook("plain.xlsx"), path(name), change)
    return path(name)


def many_strings(name):
    """A workbook whose shared strings are millions of empty entries: few bytes unpacked, but
    far more as strings in memory."""
    def change(part, data):
        if part == "xl/sharedStrings.xml":
            data = data.replace(b"</sst>", b"<si/>" * 4_000_000 + b"</sst>")
        return data
    rewrite(payroll_workbook("strings.xlsx"), path(name), change)
    return path(name)


def long_comment(name):
    """A workbook whose worksheet holds a 16 MiB comment: one token the XML parser would scan
    again with every piece it is given."""
    def change(part, data):
        if part == "xl/worksheets/sheet1.xml":
            data = data.replace(b"<sheetData>", b"<!--" + b"x" * (16 << 20) + b"--><sheetData>")
        return data
    rewrite(payroll_workbook("commented.xlsx"), path(name), change)
    return path(name)


def truncated(name):
    with open(payroll_workbook("whole.xlsx"), "rb") as whole:
        data = whole.read()
    with open(path(name), "wb") as cut:
        cut.write(data[: len(data) // 2])
    return path(name)


def compound_document(name):
    with open(path(name), "wb") as legacy:
        legacy.write(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\0" * 504)
    return path(name)


def with_cell(name, cell_xml):
    """The payroll with Amina's salary cell replaced."""
    def change(part, data):
        if part == "xl/worksheets/sheet1.xml":
            data = re.sub(rb'<c r="E2"[^>]*>.*?</c>', cell_xml, data)
        return data
    rewrite(payroll_workbook("base.xlsx"), path(name), change)
    return path(name)


class BadWorkbooks(unittest.TestCase):
    cases = [
        # name, workbook, extra arguments, exit status, what standard error says
        ("corrupt", lambda: truncated("corrupt.xlsx"), [], 2, b"it is cut short"),
        ("zip bomb", lambda: zip_bomb("bomb.xlsx"), [], 2, b"refused as a possible zip bomb"),
        ("one token of 16 MiB", lambda: long_comment("comment.xlsx"), [], 2,
         b"holds one piece of XML (a comment, a tag or an attribute) longer than 1 MiB"),
        ("shared strings by the million", lambda: many_strings("many.xlsx"), [], 2,
         b"refused as a possible zip bomb"),
        ("missing sheet", lambda: payroll_workbook("missing.xlsx"), ["--sheet", "April"], 2,
         b'no worksheet named "April"; it has "March 2014", "Summary"'),
        ("legacy or encrypted", lambda: compound_document("old.xls"), [], 2,
         b"legacy .xls workbook or an encrypted one"),
        ("formula without a cached value",
         lambda: with_cell("formula.xlsx", b'<c r="E2"><f>SUM(A1:A2)</f></c>'), [], 1,
         b"MonthlySalary: the cell is a formula whose result the file does not hold"),
        ("date in an input column",
         lambda: with_cell("date.xlsx", b'<c r="E2" s="1"><v>40183</v></c>'), [], 1,
         b'MonthlySalary: "2010-01-05" is a date, not an amount'),
        ("error value in an input column",
         lambda: with_cell("error.xlsx", b'<c r="E2" t="e"><v>#DIV/0!</v></c>'), [], 1,
         b'MonthlySalary: "#DIV/0!" is an error value, not an amount'),
        ("a number beyond the doubles in an input column",
         lambda: with_cell("huge.xlsx", b'<c r="E2"><v>1e309</v></c>'), [], 1,
         b'MonthlySalary: "1e309" is a number beyond the range of amounts'),
        ("boolean in an input column",
         lambda: with_cell("boolean.xlsx", b'<c r="E2" t="b"><v>1</v></c>'), [], 1,
         b'MonthlySalary: "TRUE" is a boolean, not an amount'),
        ("a shared string the workbook does not have",
         lambda: with_cell("unshared.xlsx", b'<c r="E2" t="s"><v>999</v></c>'), [], 1,
         b"cell E2 refers to shared string 999, which the workbook does not have"),
        ("a style the workbook does not have",
         lambda: with_cell("unstyled.xlsx", b'<c r="E2" s="999"><v>40183</v></c>'), [], 1,
         b"cell E2 refers to style 999, which the workbook does not have"),
        ("grouped text in machine form",
         lambda: with_cell("grouped.xlsx", b'<c r="E2" t="inlineStr"><is><t>1,5000,0</t></is></c>'),
         [], 1, b'MonthlySalary: "1,5000,0" is not an amount'),
    ]

    def test_each_is_refused_or_an_error_row(self):
        for name, make, arguments, status, message in self.cases:
            with self.subTest(name):
                ran = run(*arguments, make())
                self.assertEqual(ran.returncode, status, ran.stderr)
                self.assertIn(message, ran.stderr)
                if status == 1:  # the row keeps its place
                    self.assertEqual(len(ran.stdout.decode().splitlines()), 5)


def filled_down(name):
    """The payroll with rows below it that a fill-down formula left blank, as a spreadsheet
    program saves them: text formulas whose result is empty."""
    def change(part, data):
        if part == "xl/worksheets/sheet1.xml":
            blank = b"".join(
                b'<row r="%d"><c r="A%d" t="str"><f>IF(D%d="","",D%d)</f><v></v></c>'
                b'<c r="D%d" t="str"><f>IF(Z%d="","",Z%d)</f><v/></c></row>' % ((r,) * 7)
                for r in (7, 8, 9))
            data = data.replace(b"</sheetData>", blank + b"</sheetData>")
            data = re.sub(rb'<c r="F2"[^>]*>.*?</c>',
                          b'<c r="F2" t="str"><f>IF(A1="","",A1)</f><v></v></c>', data)
        return data
    rewrite(payroll_workbook("filled.xlsx"), path(name), change)
    return path(name)


class HeaderPlaces(unittest.TestCase):
    def test_titles_above_the_header_and_a_payroll_on_another_sheet(self):
        book = openpyxl.Workbook()
        summary = book.active
        summary.title = "Summary"
        summary.append(["Total paid", "see the payroll"])
        payroll = book.create_sheet("Payroll")
        payroll.append(["March 2014 payroll"])
        payroll.append([None, "Allowances", None])
        payroll.merge_cells("B2:C2")
        payroll.append(["Id", "Monthly Salary", "Eid"])
        payroll.append([7, 150000, 100000])
        book.save(path("sheets.xlsx"))
        # no worksheet named: the first with a header, and the run says which
        first = run(path("sheets.xlsx"))
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(first.stdout.decode().splitlines()[1],
                         "7,150000,100000,1900000,157500.00,13125.00,1742500.00,145208.33,,2013-14")
        self.assertIn(b"sheets.xlsx: lines 1 to 2 above the header skipped, as titles",
                      first.stderr)
        self.assertIn(b'sheets.xlsx: worksheet "Payroll" read: "Summary" before it has no header',
                      first.stderr)
        self.assertEqual(run("--sheet", "Payroll", path("sheets.xlsx")).stdout, first.stdout)
        # the worksheet named is the one read, and its refusal names the others
        named = run("--sheet", "Summary", path("sheets.xlsx"))
        self.assertEqual(named.returncode, 2)
        self.assertIn(b'(read from its worksheet "Summary"; it also has "Payroll": see --sheet)',
                      named.stderr)
        # none with a header: the first one's reason and the others' names
        del book["Payroll"]
        book.create_sheet("Notes").append(["nothing here"])
        book.save(path("none.xlsx"))
        none = run(path("none.xlsx"))
        self.assertEqual(none.returncode, 2)
        self.assertIn(b'none.xlsx: its worksheet "Summary": its first line names no input column',
                      none.stderr)
        self.assertIn(b'Nor do its other worksheets ("Notes"): see --sheet', none.stderr)


ODS_CONTENT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"
 office:version="1.3"><office:body><office:spreadsheet>
<table:table table:name="Summary"><table:table-row><table:table-cell office:value-type="string"><text:p>Total</text:p></table:table-cell></table:table-row></table:table>
<table:table table:name="March"><table:table-column table:number-columns-repeated="6"/>
<table:table-row><table:table-cell office:value-type="string"><text:p>March 2014 payroll</text:p></table:table-cell><table:table-cell table:number-columns-repeated="1023"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Id</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Name</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Monthly Salary</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Eid/Christmas Bonus</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>CNIC</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Joined</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Amina<text:s text:c="2"/>Khan</text:p><office:annotation><text:p>not part of the cell</text:p></office:annotation></table:table-cell><table:table-cell office:value-type="currency" office:currency="PKR" office:value="150000.25"><text:p>Rs 150,000</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="100000"><text:p>100,000</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>04210-7654321-2</text:p></table:table-cell><table:table-cell office:value-type="date" office:date-value="2010-01-05"><text:p>05/01/10</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="float" office:value="8"><text:p>8</text:p></table:table-cell><table:table-cell table:number-columns-spanned="2" office:value-type="string"><text:p>Merged</text:p></table:table-cell><table:covered-table-cell/><table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="9"><text:p>9</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Err</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="1e309"/><table:table-cell office:value-type="string" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="10"><text:p>10</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Date</text:p></table:table-cell><table:table-cell office:value-type="date" office:date-value="2010-01-05"/></table:table-row>
<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document-content>"""


def ods(name, content=ODS_CONTENT):
    """An OpenDocument spreadsheet as Calc lays it out: the mimetype first and stored."""
    with zipfile.ZipFile(path(name), "w", zipfile.ZIP_DEFLATED) as book:
        book.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                      compress_type=zipfile.ZIP_STORED)
        book.writestr("META-INF/manifest.xml",
                      '<?xml version="1.0"?><manifest:manifest xmlns:manifest="urn:oasis:names:'
                      'tc:opendocument:xmlns:manifest:1.0"/>')
        book.writestr("content.xml", content)
    return path(name)


class OpenDocument(unittest.TestCase):
    def test_an_ods_spreadsheet_is_read_as_a_workbook_is(self):
        ran = run("--sheet", "March", "--exact", ods("march.ods"))
        self.assertEqual(ran.returncode, 1, ran.stderr)
        rows = ran.stdout.decode().splitlines()
        self.assertEqual(rows[0], "Id,Name,Monthly Salary,Eid/Christmas Bonus,CNIC,Joined,"
                                  "TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,"
                                  "NetMonthlySalary,Error,TaxYear")
        # the currency cell's stored value, not its text; text with its spaces, not the comment
        self.assertTrue(rows[1].startswith("7,Amina  Khan,150000.25,100000,04210-7654321-2,"
                                           "2010-01-05,1900003,"), rows[1])
        # a merged cell's covered neighbour is empty; a repeated row is two rows
        self.assertEqual(rows[2].split(",")[:6], ["8", "Merged", "", "TRUE", "", ""])
        self.assertEqual(rows[3].split(",")[:6], ["8", "Merged", "", "TRUE", "", ""])
        self.assertIn('MonthlySalary: ""1e309"" is a number beyond the range of amounts', rows[4])
        self.assertIn('MonthlySalary: ""2010-01-05"" is a date, not an amount', rows[5])
        self.assertEqual(len(rows), 6)  # the empty rows repeated to the end are no rows
        self.assertIn(b"line 1 above the header skipped", ran.stderr)
        # its first table has no payroll: the next is read
        first = run("--exact", ods("first.ods"))
        self.assertEqual(first.stdout, ran.stdout)
        self.assertIn(b'worksheet "March" read: "Summary" before it has no header', first.stderr)
        missing = run("--sheet", "April", ods("april.ods"))
        self.assertIn(b'no worksheet named "April"; it has "Summary", "March"', missing.stderr)
        # a few hundred bytes that repeat one cell across every column and down every row
        bomb = run(ods("bomb.ods", ODS_CONTENT.replace(
            '<table:table-row table:number-rows-repeated="1048570"><table:table-cell '
            'table:number-columns-repeated="1024"/>',
            '<table:table-row table:number-rows-repeated="1048570"><table:table-cell '
            'table:number-columns-repeated="16384" office:value-type="float" office:value="1"/>')),
            "--sheet", "March")
        self.assertEqual(bomb.returncode, 2)
        self.assertIn(b"refused as a possible bomb", bomb.stderr)


YEAR_ODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.3"><office:body><office:spreadsheet><table:table table:name="Pay">
<table:table-row><table:table-cell office:value-type="string"><text:p>Id</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>MonthlySalary</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>TaxYear</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="1"/><table:table-cell office:value-type="float" office:value="100000"/><table:table-cell office:value-type="string"><text:p>2025-26</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="2"/><table:table-cell office:value-type="float" office:value="100000"/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="3"/><table:table-cell office:value-type="float" office:value="100000"/><table:table-cell/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="4"/><table:table-cell office:value-type="percentage" office:value="0.5"><text:p>50 %</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>2025-26</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document-content>"""


class TaxYears(unittest.TestCase):
    def test_an_empty_tax_year_cell_fails_its_row_in_every_form(self):
        """A worksheet row ends at its last value: a TaxYear cell left empty there is no cell
        at all, and must fail the row as an empty CSV cell does, never take 2013-14."""
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["Id", "MonthlySalary", "TaxYear"])
        sheet.append([1, 100000, "2025-26"])
        sheet.append([2, 100000])
        sheet.append([3, 100000, None])
        book.save(path("years.xlsx"))
        csv_rows = b"Id,MonthlySalary,TaxYear\n1,100000,2025-26\n2,100000\n3,100000,\n"
        for name, ran in [("xlsx", run(path("years.xlsx"))), ("ods", run(ods("years.ods", YEAR_ODS))),
                          ("csv", run(stdin=csv_rows))]:
            with self.subTest(name):
                self.assertEqual(ran.returncode, 1, ran.stderr)
                rows = ran.stdout.decode().splitlines()
                self.assertTrue(rows[1].startswith("1,100000,2025-26,1200000,6000.00,"), rows[1])
                for row in rows[2:4]:
                    self.assertIn(",,,,,,", row)
                    self.assertIn("TaxYear: the cell is empty", row)
        # a percentage in an amount column is no amount: 50 % is never read as 0.5 rupees
        self.assertIn('MonthlySalary: ""0.5"" is a percentage, not an amount',
                      run(ods("years.ods", YEAR_ODS)).stdout.decode().splitlines()[4])
        # with the run's year, the empty cell is filled in and says so
        chosen = run("--tax-year", "2026-27", path("years.xlsx"))
        self.assertEqual(chosen.returncode, 0, chosen.stderr)
        self.assertIn("\n2,100000,2026-27 (the run's year: the cell was empty),1200000,",
                      chosen.stdout.decode())

    def test_lakh_grouped_text_is_read_as_its_amount(self):
        ran = run("--exact", with_cell("lakh.xlsx",
                                       b'<c r="E2" t="inlineStr"><is><t>1,50,000</t></is></c>'))
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertIn(',"1,50,000",100000,2010-01-05,TRUE,,1900000,157500,', ran.stdout.decode())


class BlankRows(unittest.TestCase):
    def test_rows_only_a_formula_left_blank_are_no_employees(self):
        ran = run(filled_down("filled-down.xlsx"))
        self.assertEqual(ran.returncode, 0, ran.stderr)
        rows = ran.stdout.decode().splitlines()
        self.assertEqual([row.split(",")[0] for row in rows[1:]], ["7", "8", "9", "10"])
        # an empty text result in an input column is an empty cell: Amina's Eid counts 0
        self.assertIn("7,42101-1234567-1,0712345,Amina,150000,,", rows[1])
        self.assertIn(",1800000,", rows[1])
        self.assertIn(b"filled-down.xlsx: 3 blank rows skipped: no employee, no figures", ran.stderr)


if __name__ == "__main__":
    try:
        unittest.main(verbosity=2)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
