-- Statistics database: the working table the quotation window refills before every
-- statistics run and print, and the queries its readers take the sums from.
-- Columns and query fields are read by position; the orders below are fixed.

CREATE TABLE "統計" (
  "tre" TEXT,
  "Des" TEXT,
  "Siz" TEXT,
  "Uni" TEXT,
  "Qua" REAL,
  "Unp" REAL,
  "Top" REAL,
  "Unc" REAL,
  "Toc" REAL,
  "Rat" REAL,
  "Rem" TEXT,
  "AoT" TEXT,
  "T" TEXT,
  "sn" INTEGER,
  "sot" INTEGER
);

CREATE INDEX "統計_tre" ON "統計" ("tre");
CREATE INDEX "統計_AoT" ON "統計" ("AoT");
CREATE INDEX "統計_T" ON "統計" ("T");

-- An empty numeric cell is stored as no value (NULL), so that a heading line prints no
-- zeros; every sum counts it as 0. The average ratio leaves out lines without a ratio
-- (empty lines, headings).

-- Totals of the whole quotation: price, cost, profit, average ratio.
CREATE VIEW "TOTAL" AS
SELECT COALESCE(SUM("Top"), 0) AS "SumTop",
       COALESCE(SUM("Toc"), 0) AS "SumToc",
       COALESCE(SUM("Top"), 0) - COALESCE(SUM("Toc"), 0) AS "Profit",
       COALESCE(AVG(CASE WHEN "Rat" <> 0 THEN "Rat" END), 0) AS "AvgRat"
FROM "統計";

-- The group of a line is its first level (area, or work kind in a kinds-only quotation),
-- by work kind its second level. Lines typed into the root itself stand under no area
-- and no kind: they form a group of their own, named as the root (their path), so that
-- the groups add up to the quotation's total. NumberStatGroups numbers by the same rule
-- (StatGroupColumn); only the empty row of a quotation without lines has no group.

-- Totals by first level, in the order the groups first occur in the quotation.
CREATE VIEW "Aot" AS
SELECT COALESCE("AoT", NULLIF("tre", '')) AS "AoT",
       COALESCE(SUM("Top"), 0) AS "SumTop",
       COALESCE(SUM("Toc"), 0) AS "SumToc",
       COALESCE(SUM("Top"), 0) - COALESCE(SUM("Toc"), 0) AS "Profit",
       COALESCE(AVG(CASE WHEN "Rat" <> 0 THEN "Rat" END), 0) AS "AvgRat"
FROM "統計"
WHERE COALESCE("AoT", NULLIF("tre", '')) IS NOT NULL
GROUP BY COALESCE("AoT", NULLIF("tre", ''))
ORDER BY MIN("sot");

-- Totals by second level (work kind under an area), same shape and order. The lines of a
-- leaf right under the root (an area without work kinds) have no second level: they form
-- a group of their own, named by their first level.
CREATE VIEW "T" AS
SELECT COALESCE("T", "AoT", NULLIF("tre", '')) AS "T",
       COALESCE(SUM("Top"), 0) AS "SumTop",
       COALESCE(SUM("Toc"), 0) AS "SumToc",
       COALESCE(SUM("Top"), 0) - COALESCE(SUM("Toc"), 0) AS "Profit",
       COALESCE(AVG(CASE WHEN "Rat" <> 0 THEN "Rat" END), 0) AS "AvgRat"
FROM "統計"
WHERE COALESCE("T", "AoT", NULLIF("tre", '')) IS NOT NULL
GROUP BY COALESCE("T", "AoT", NULLIF("tre", ''))
ORDER BY MIN("sot");

-- Price total and line count of each area, areas in document order.
CREATE VIEW "AotS" AS
SELECT COALESCE("AoT", NULLIF("tre", '')) AS "AoT",
       COALESCE(SUM("Top"), 0) AS "SumTop",
       COUNT(*) AS "Ct"
FROM "統計"
WHERE COALESCE("AoT", NULLIF("tre", '')) IS NOT NULL
GROUP BY COALESCE("AoT", NULLIF("tre", ''))
ORDER BY MIN("sot");

-- Line count of each path under its area / work kind.
CREATE VIEW "SAoT" AS
SELECT COUNT(*) AS "Ct", COALESCE("AoT", NULLIF("tre", '')) AS "AoT", "tre" AS "Tre"
FROM "統計"
GROUP BY COALESCE("AoT", NULLIF("tre", '')), "tre"
ORDER BY MIN("sot");

CREATE VIEW "ST" AS
SELECT COUNT(*) AS "Ct", COALESCE("T", "AoT", NULLIF("tre", '')) AS "T", "tre" AS "Tre"
FROM "統計"
GROUP BY COALESCE("T", "AoT", NULLIF("tre", '')), "tre"
ORDER BY MIN("sot");

-- One row per subtotal group (path); only the row count is used.
CREATE VIEW "LC" AS
SELECT "tre"
FROM "統計"
GROUP BY "tre";

-- Every line in print order: by group number, the lines of one path together (paths
-- in the order they first occur), then in document order. Field 9 is the line's
-- price minus its cost, no value when the line has neither.
CREATE VIEW "AlbyP" AS
SELECT "tre", "Des", "Siz", "Uni", "Qua", "Unp", "Top", "Unc", "Toc",
       CASE WHEN "Top" IS NULL AND "Toc" IS NULL THEN NULL
            ELSE COALESCE("Top", 0) - COALESCE("Toc", 0) END AS "Pro",
       "Rem", COALESCE("AoT", NULLIF("tre", '')) AS "Aot"
FROM "統計" AS "lines"
     JOIN (SELECT "sn" AS "firstSn", "tre" AS "firstTre", MIN("sot") AS "firstSot"
           FROM "統計" GROUP BY "sn", "tre") AS "paths"
       ON "firstSn" IS "sn" AND "firstTre" IS "tre"
ORDER BY "sn", "firstSot", "sot";
