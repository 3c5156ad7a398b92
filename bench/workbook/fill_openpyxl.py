#!/usr/bin/env python3
"""The workbook and print benchmarks' peer: the same job with openpyxl.

fill_openpyxl.py TEMPLATE OUTPUT LINES
    Fills the detail sheet (worksheet 2) of a quotation template with LINES lines: the
    page block A1:G39 copied below itself once per further page of 30 lines (values,
    styles, merges inside it, row heights, a page break above each copy), then the lines
    stepped over the pages, and saves.
fill_openpyxl.py TEMPLATE OUTPUT --cells CELLS
    Fills the template with the cells a print wrote (CELLS, a JSON file written by the
    print benchmark): the page block copied as often as the print did, then every cell of
    worksheets 1 and 2, and saves.
Prints the milliseconds of load, fill and save.
"""
import json
import sys
import time
from copy import copy

from openpyxl import load_workbook
from openpyxl.worksheet.pagebreak import Break

START_ROW, PER_PAGE = 8, 30


def copy_blocks(ws, copies, top, bottom, right):
    """The page block rows top..bottom, columns 1..right, copied below itself."""
    height = bottom - top + 1
    inner = [m for m in ws.merged_cells.ranges
             if m.min_row >= top and m.max_row <= bottom and m.max_col <= right]
    for i in range(1, copies + 1):
        shift = i * height
        for r in range(top, bottom + 1):
            for c in range(1, right + 1):
                src = ws.cell(row=r, column=c)
                dst = ws.cell(row=r + shift, column=c)
                dst.value = src.value
                if src.has_style:
                    dst._style = copy(src._style)
        for m in inner:
            ws.merge_cells(start_row=m.min_row + shift, start_column=m.min_col,
                           end_row=m.max_row + shift, end_column=m.max_col)
        ws.row_breaks.append(Break(id=top + shift - 1))
        for r in range(top, bottom + 1):
            ws.row_dimensions[r + shift].height = ws.row_dimensions[r].height


def fill_lines(wb, lines):
    top, bottom, right = 1, 39, 7
    height = bottom - top + 1
    ws = wb.worksheets[1]
    ws.col_breaks.append(Break(id=10))
    copy_blocks(ws, lines // PER_PAGE if lines > PER_PAGE else 0, top, bottom, right)
    row, count = 0, 0
    for n in range(1, lines + 1):
        at = START_ROW + row
        ws.cell(row=at, column=1, value=n)
        ws.cell(row=at, column=2, value="木作天花板 %d 120x60cm" % n)
        ws.cell(row=at, column=3, value="式")
        ws.cell(row=at, column=4, value=3)
        ws.cell(row=at, column=5, value=1500.5)
        ws.cell(row=at, column=6, value=4501.5)
        ws.cell(row=at, column=7, value="備註")
        count += 1
        row += height - PER_PAGE + 1 if count % PER_PAGE == 0 else 1


def fill_cells(wb, path):
    with open(path, encoding="utf-8") as f:
        job = json.load(f)
    top, bottom, right = job["block"]
    copy_blocks(wb.worksheets[1], job["copies"], top, bottom, right)
    for position, cells in job["sheets"].items():
        ws = wb.worksheets[int(position) - 1]
        for row, column, value in cells:
            ws.cell(row=row, column=column, value=value)


def main():
    template, output = sys.argv[1], sys.argv[2]
    t0 = time.perf_counter()
    wb = load_workbook(template)
    if sys.argv[3] == "--cells":
        fill_cells(wb, sys.argv[4])
    else:
        fill_lines(wb, int(sys.argv[3]))
    wb.save(output)
    print(int((time.perf_counter() - t0) * 1000))


if __name__ == "__main__":
    main()
