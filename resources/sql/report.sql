-- Report database: refilled before each report print and read by the report layouts.
-- Every column is text; all tables but phead are written by position.

-- The header of both reports: the firm and the quotation, one row.
CREATE TABLE "phead" (
  "con" TEXT,
  "coa" TEXT,
  "cot" TEXT,
  "cof" TEXT,
  "cono" TEXT,
  "coe" TEXT,
  "cn" TEXT,
  "ct" TEXT,
  "cf" TEXT,
  "en" TEXT,
  "ea" TEXT,
  "dy" TEXT,
  "qno" TEXT,
  "sl" TEXT
);

-- Front-page lines: groups, fees, totals, the total in words, filler lines.
CREATE TABLE "pfp" (
  "no" TEXT,
  "item" TEXT,
  "unit" TEXT,
  "qty" TEXT,
  "amount" TEXT
);

-- The five page-end remarks, one table each.
CREATE TABLE "ps0" (
  "remark" TEXT
);

CREATE TABLE "ps1" (
  "remark" TEXT
);

CREATE TABLE "ps2" (
  "remark" TEXT
);

CREATE TABLE "ps3" (
  "remark" TEXT
);

CREATE TABLE "ps4" (
  "remark" TEXT
);

-- Detail lines: headings, quotation lines, subtotals, filler lines.
CREATE TABLE "pbody" (
  "no" TEXT,
  "item" TEXT,
  "unit" TEXT,
  "qty" TEXT,
  "price" TEXT,
  "amount" TEXT,
  "remark" TEXT
);
