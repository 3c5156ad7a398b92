-- Main database: records, vocabulary, pick lists, the super user and the firm.
-- Columns are read and written by position, so the order of every column list is
-- part of the table. Text columns used to find rows compare without regard to case.

-- The super user's one row, keyed by the configured super-user id.
CREATE TABLE "super" (
  "super_id" TEXT COLLATE NOCASE PRIMARY KEY,
  "super_pass" TEXT
);

-- The firm's own data: one row, six texts, read by position by every print.
CREATE TABLE "company" (
  "co_name" TEXT,
  "co_add" TEXT,
  "co_tel" TEXT,
  "co_fax" TEXT,
  "co_no" TEXT,
  "co_email" TEXT
);

-- Work categories and work kinds: ordered name lists.
CREATE TABLE "別" (
  "k_id" INTEGER,
  "k" TEXT COLLATE NOCASE
);

CREATE TABLE "種" (
  "t_id" INTEGER,
  "t" TEXT COLLATE NOCASE
);

-- Areas under a category, work items of a kind, detail add-ons of a work item.
-- Rows are linked by equal names only; the writers keep them in step.
CREATE TABLE "k2a" (
  "k" TEXT COLLATE NOCASE,
  "a" TEXT,
  "sort" INTEGER
);

CREATE TABLE "t2w" (
  "t" TEXT COLLATE NOCASE,
  "w" TEXT COLLATE NOCASE,
  "sort" INTEGER,
  "u" TEXT,
  "c" REAL,
  "s" REAL
);

CREATE TABLE "w2d" (
  "w" TEXT COLLATE NOCASE,
  "d" TEXT COLLATE NOCASE,
  "c" REAL,
  "sort" INTEGER
);

CREATE INDEX "k2a_k" ON "k2a" ("k");
CREATE INDEX "t2w_t" ON "t2w" ("t");
CREATE INDEX "t2w_w" ON "t2w" ("w");
CREATE INDEX "w2d_w" ON "w2d" ("w");

-- The thirteen short pick lists: an order number, then the value as typed.
CREATE TABLE "u" (
  "sort" INTEGER,
  "u" TEXT
);

CREATE TABLE "行業" (
  "sort" INTEGER,
  "行" TEXT
);

CREATE TABLE "地區" (
  "sort" INTEGER,
  "地" TEXT
);

CREATE TABLE "收款" (
  "sort" INTEGER,
  "收" TEXT
);

CREATE TABLE "付款" (
  "sort" INTEGER,
  "付" TEXT
);

CREATE TABLE "ps" (
  "sort" INTEGER,
  "ps" TEXT
);

CREATE TABLE "工班" (
  "w_id" INTEGER,
  "工班" TEXT
);

CREATE TABLE "材料" (
  "p_id" INTEGER,
  "材料" TEXT
);

CREATE TABLE "案" (
  "sort" INTEGER,
  "案" TEXT
);

CREATE TABLE "Ctp" (
  "tp_id" INTEGER,
  "tp" TEXT
);

CREATE TABLE "Ptp" (
  "tp_id" INTEGER,
  "tp" TEXT
);

CREATE TABLE "Qps" (
  "sort" INTEGER,
  "ps" TEXT
);

-- Preset ratios; kept as typed (the readers convert), like the other lists.
CREATE TABLE "sc" (
  "sort" INTEGER,
  "sc" TEXT
);

-- Cities and counties with their telephone area codes; shipped filled.
CREATE TABLE "縣市" (
  "c_id" INTEGER PRIMARY KEY,
  "縣市名" TEXT,
  "區碼" TEXT
);

-- Customers, vendors and staff. The name is the key, so a second record with the
-- same name is refused as a duplicate.
CREATE TABLE "客戶" (
  "客戶編號" TEXT,
  "客戶名稱" TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  "客戶代號" TEXT,
  "統一編號" TEXT,
  "公司地址" TEXT,
  "郵遞區號" TEXT,
  "發票地址" TEXT,
  "施工地址" TEXT,
  "電子郵件" TEXT,
  "電話1" TEXT,
  "電話2" TEXT,
  "公司傳真" TEXT,
  "負責人" TEXT,
  "負責人身分證號" TEXT,
  "負責人公司電話" TEXT,
  "負責人大哥大" TEXT,
  "負責人住家電話" TEXT,
  "負責人職稱" TEXT,
  "連絡人" TEXT,
  "連絡人公司電話" TEXT,
  "連絡人大哥大" TEXT,
  "連絡人職稱" TEXT,
  "介紹人" TEXT,
  "負責業務" TEXT,
  "會計人員" TEXT,
  "會計職稱" TEXT,
  "會計電話" TEXT,
  "地區性" TEXT,
  "行業別" TEXT,
  "登錄日期" TEXT,
  "結帳日" TEXT,
  "請款日" TEXT,
  "收款方式" TEXT,
  "備註" TEXT,
  "type" TEXT COLLATE NOCASE
);

CREATE TABLE "廠商" (
  "廠商編號" TEXT,
  "廠商名稱" TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  "廠商代號" TEXT,
  "統一編號" TEXT,
  "公司地址" TEXT,
  "郵遞區號" TEXT,
  "發票地址" TEXT,
  "電子郵件" TEXT,
  "電話1" TEXT,
  "電話2" TEXT,
  "公司傳真" TEXT,
  "負責人" TEXT,
  "負責人身分證號" TEXT,
  "負責人公司電話" TEXT,
  "負責人大哥大" TEXT,
  "負責人住家電話" TEXT,
  "負責人職稱" TEXT,
  "連絡人" TEXT,
  "連絡人公司電話" TEXT,
  "連絡人大哥大" TEXT,
  "連絡人職稱" TEXT,
  "介紹人" TEXT,
  "負責業務" TEXT,
  "會計人員" TEXT,
  "會計職稱" TEXT,
  "會計電話" TEXT,
  "地區性" TEXT,
  "行業別" TEXT,
  "登錄日期" TEXT,
  "結帳日" TEXT,
  "請款日" TEXT,
  "付款方式" TEXT,
  "備註" TEXT,
  "支票抬頭" TEXT,
  "發票抬頭" TEXT,
  "施工供應" INTEGER,
  "敘述" TEXT,
  "type" TEXT COLLATE NOCASE
);

CREATE TABLE "員工" (
  "員工編號" TEXT,
  "中文姓名" TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  "英文姓名" TEXT COLLATE NOCASE,
  "部門" TEXT,
  "身分字號" TEXT,
  "地址" TEXT,
  "郵遞區號" TEXT,
  "電子郵件" TEXT,
  "住家電話" TEXT,
  "行動電話" TEXT,
  "生日" TEXT,
  "僱用日期" TEXT,
  "薪水" TEXT,
  "緊急連絡人姓名" TEXT,
  "緊急連絡人電話" TEXT,
  "備註" TEXT,
  "權限" INTEGER,
  "pass" TEXT,
  "職稱" TEXT
);

-- The work crews and materials of each vendor; a vendor's set is replaced whole.
CREATE TABLE "商vs工" (
  "廠商名稱" TEXT COLLATE NOCASE,
  "工" TEXT COLLATE NOCASE
);

CREATE TABLE "商vs料" (
  "廠商名稱" TEXT COLLATE NOCASE,
  "料" TEXT COLLATE NOCASE
);

CREATE INDEX "商vs工_廠商名稱" ON "商vs工" ("廠商名稱");
CREATE INDEX "商vs料_廠商名稱" ON "商vs料" ("廠商名稱");

-- Category filters of the customer and vendor lists: the category pick lists in
-- their own order.
CREATE VIEW "Tp4C" AS
SELECT "tp" FROM "Ctp" ORDER BY "tp_id";

CREATE VIEW "Tp4P" AS
SELECT "tp" FROM "Ptp" ORDER BY "tp_id";

-- Vocabulary exports: the rows of one group together, groups in list order.
CREATE VIEW "Pk2a" AS
SELECT "k2a"."k", "k2a"."a"
FROM "k2a"
ORDER BY (SELECT MIN("別"."k_id") FROM "別" WHERE "別"."k" = "k2a"."k"), "k2a"."k", "k2a"."sort";

CREATE VIEW "Pt2w" AS
SELECT "t2w"."t", "t2w"."w", "t2w"."u", "t2w"."c", "t2w"."s"
FROM "t2w"
ORDER BY (SELECT MIN("種"."t_id") FROM "種" WHERE "種"."t" = "t2w"."t"), "t2w"."t", "t2w"."sort";

CREATE VIEW "Pt2w2d" AS
SELECT "t2w"."t", "t2w"."w", "w2d"."d", "w2d"."c"
FROM "t2w" JOIN "w2d" ON "w2d"."w" = "t2w"."w"
ORDER BY (SELECT MIN("種"."t_id") FROM "種" WHERE "種"."t" = "t2w"."t"), "t2w"."t", "t2w"."sort", "w2d"."sort";
