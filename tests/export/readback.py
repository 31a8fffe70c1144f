#!/usr/bin/env python3
"""Reads an exported file with independent readers and prints it as JSON.

readback.py xlsx FILE: every sheet name, and for the first sheet its size and
each cell's value, openpyxl data type and number format.
readback.py csv FILE: the rows as Python's csv module reads them (UTF-8, BOM
stripped).
"""
import csv
import datetime
import json
import sys


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True)
    sheet = book.worksheets[0]
    rows = []
    for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=sheet.max_column):
        cells = []
        for cell in row:
            value = cell.value
            if isinstance(value, datetime.datetime):
                value = value.isoformat(sep=" ")
            cells.append({"v": value, "t": cell.data_type, "f": cell.number_format})
        rows.append(cells)
    return {
        "sheets": book.sheetnames,
        "max_row": sheet.max_row,
        "max_column": sheet.max_column,
        "rows": rows,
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
