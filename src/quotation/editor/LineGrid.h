#pragma once
// The columns of a quotation line, as the grids hfgQ (the view) and hfgB (the line
// buffer) hold them: one text per column, row 0 the header.
#include <QList>
#include <QStringList>

namespace LineCol {
enum : int {
    Selector = 0,   // row selector
    Path = 1,       // 階層: the leaf path the line belongs to
    Item = 2,       // 品名
    Spec = 3,       // 規格
    Unit = 4,       // 單位
    Qty = 5,        // 數量
    Price = 6,      // 單價
    Amount = 7,     // 金額
    Cost = 8,       // 成本
    CostTotal = 9,  // 成本複計
    Ratio = 10,     // 比例
    Remark = 11,    // 備註
    VocabItem = 12, // hidden: the vocabulary item name
    Count = 13
};
}

// One line: LineCol::Count cell texts.
using GridRow = QStringList;

inline GridRow emptyGridRow() { return GridRow(LineCol::Count); }
