#!/usr/bin/env python3
"""Reads an exported file with independent readers and prints it as JSON.

readback.py xlsx FILE: every sheet name, and for the first sheet its size and
each cell's value, openpyxl data type and number format; under "worksheets",
every sheet's name, size and cell values.
readback.py xlsx-summary FILE: for every sheet its name, its number of rows,
its first two and its last row, and how many rows below the header do not
carry the number after that of the row before them in column A (counting on
from the sheet before).
readback.py csv FILE: the rows as Python's csv module reads them (UTF-8, BOM
stripped).
"""
import csv
import datetime
import json
import sys


def plain(value):
    if isinstance(value, datetime.datetime):
        return value.isoformat(sep=" ")
    return value


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True)
    worksheets = []
    for ws in book.worksheets:
        values = [[plain(v) for v in row] for row in ws.iter_rows(values_only=True)]
        worksheets.append({
            "name": ws.title,
            "max_row": ws.max_row,
            "max_column": ws.max_column,
            "rows": values,
        })
    sheet = book.worksheets[0]
    rows = []
    for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=sheet.max_column):
        cells = []
        for cell in row:
            cells.append({"v": plain(cell.value), "t": cell.data_type, "f": cell.number_format})
        rows.append(cells)
    return {
        "sheets": book.sheetnames,
        "max_row": sheet.max_row,
        "max_column": sheet.max_column,
        "rows": rows,
        "worksheets": worksheets,
    }


def summarize_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True)
    sheets = []
    previous = 0
    for ws in book.worksheets:
        count = 0
        head = []
        last = None
        out_of_order = 0
        for row in ws.iter_rows(values_only=True):
            values = [plain(v) for v in row]
            if count < 2:
                head.append(values)
            if count > 0:
                if values[0] != previous + 1:
                    out_of_order += 1
                previous = values[0] if isinstance(values[0], (int, float)) else previous
            last = values
            count += 1
        sheets.append({"name": ws.title, "rows": count, "head": head, "last": last,
                       "out_of_order": out_of_order})
    return {"sheets": sheets}


def read_csv(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return {"rows": list(csv.reader(f))}


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "xlsx":
        result = read_xlsx(path)
    elif kind == "xlsx-summary":
        result = summarize_xlsx(path)
    else:
        result = read_csv(path)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
