-- Main database. Text key columns compare without regard to case.
CREATE TABLE "super" (
  "super_id" TEXT COLLATE NOCASE PRIMARY KEY,
  "super_pass" TEXT
);
CREATE TABLE "company" (
  "公司名稱" TEXT,
  "地址" TEXT,
  "電話" TEXT,
  "傳真" TEXT,
  "統一編號" TEXT,
  "email" TEXT
);
