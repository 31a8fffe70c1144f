#!/usr/bin/env python3
"""Reads an exported file with independent readers and prints it as JSON.

readback.py xlsx FILE: every sheet name, and for the first sheet its size and
each cell's value, openpyxl data type and number format; under "worksheets",
every sheet's name, size and cell values.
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


def read_csv(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return {"rows": list(csv.reader(f))}


def main():
    kind, path = sys.argv[1], sys.argv[2]
    result = read_xlsx(path) if kind == "xlsx" else read_csv(path)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
