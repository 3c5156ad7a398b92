#!/usr/bin/env python3
"""The workbook benchmark's peer: the same job with openpyxl.

fill_openpyxl.py TEMPLATE OUTPUT LINES
Fills the detail sheet (worksheet 2) of a quotation template with LINES lines: the page
block A1:G39 copied below itself once per further page of 30 lines (values, styles,
merges inside it, row heights, a page break above each copy), then the lines stepped
over the pages, and saves. Prints the milliseconds of load, fill and save.
"""
import sys
import time
from copy import copy

from openpyxl import load_workbook
from openpyxl.worksheet.pagebreak import Break

TOP, LEFT, BOTTOM, RIGHT = 1, 1, 39, 7
HEIGHT = BOTTOM - TOP + 1
START_ROW, PER_PAGE = 8, 30


def main():
    template, output, lines = sys.argv[1], sys.argv[2], int(sys.argv[3])
    t0 = time.perf_counter()
    wb = load_workbook(template)
    ws = wb.worksheets[1]
    ws.col_breaks.append(Break(id=10))
    copies = lines // PER_PAGE if lines > PER_PAGE else 0
    inner = [m for m in ws.merged_cells.ranges
             if m.min_row >= TOP and m.max_row <= BOTTOM and m.min_col >= LEFT and m.max_col <= RIGHT]
    for i in range(1, copies + 1):
        shift = i * HEIGHT
        for r in range(TOP, BOTTOM + 1):
            for c in range(LEFT, RIGHT + 1):
                src = ws.cell(row=r, column=c)
                dst = ws.cell(row=r + shift, column=c)
                dst.value = src.value
                if src.has_style:
                    dst._style = copy(src._style)
        for m in inner:
            ws.merge_cells(start_row=m.min_row + shift, start_column=m.min_col,
                           end_row=m.max_row + shift, end_column=m.max_col)
        ws.row_breaks.append(Break(id=TOP + shift - 1))
        for r in range(TOP, BOTTOM + 1):
            ws.row_dimensions[r + shift].height = ws.row_dimensions[r].height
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
        row += HEIGHT - PER_PAGE + 1 if count % PER_PAGE == 0 else 1
    wb.save(output)
    print(int((time.perf_counter() - t0) * 1000))


if __name__ == "__main__":
    main()
