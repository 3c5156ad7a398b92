#pragma once
// The statistics window "統計": the open quotation summed by area or by work kind, one
// row per group with its price total, cost total, profit, average ratio and share, and
// a total row. The quotation window fills it; its two view buttons ask the quotation
// window to run the other view, and its print button copies the grid into a workbook.
#include "quotation/files/StatTable.h"

#include <QDialog>

class FlexGrid;
class QProgressBar;
class QPushButton;

class frmCal : public QDialog {
    Q_OBJECT
public:
    explicit frmCal(QWidget *parent = nullptr);

    FlexGrid *hfgC;
    QPushButton *Command3;   // 列印
    QPushButton *Command2;   // 依區域
    QPushButton *Command1;   // 依工種
    QPushButton *cmdExit;
    QProgressBar *ani;       // busy while printing

    // The widths of all seven columns and the header texts of columns 2 to 6.
    void PrepareGrid();
    // The rows of one view under the column-1 header, the total row in light red.
    void ShowRows(const StatGridRows &rows, const QString &header);
    // Columns the user may not see get width 0.
    void HideColumnsByRights(bool noPriceRight, bool noCostRight);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void cmdExit_Click();

signals:
    void byKindRequested();
    void byAreaRequested();
};
