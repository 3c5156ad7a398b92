#include "quotation/workbooks/XlLayout.h"

#include "common/ChineseNumerals.h"
#include "common/Numbers.h"
#include "shell/SharedState.h"

#include <cmath>

namespace {

QChar firstChar(const QString &text) { return text.isEmpty() ? QChar() : text.at(0); }

int wholeNumber(const QString &text) { return int(RoundTo(ReadNumber(text), 0)); }

}   // namespace

int XlSettings::letterColumn(QChar letter, int n)
{
    const int code = letter.unicode() + n;
    return code >= 'A' && code <= 'Z' ? code - 64 : 0;
}

XlSettings XlSettings::parse(const QString &startRow, const QString &startCol,
                             const QString &topLeft, const QString &bottomRight,
                             const QString &rowsPerPage)
{
    XlSettings s;
    s.startRow = wholeNumber(startRow);
    s.startColumn = startCol.isEmpty() ? 0 : startCol.at(0).unicode() - 64;
    s.rowsPerPage = wholeNumber(rowsPerPage);
    s.topLeft = topLeft;
    s.bottomRight = bottomRight;
    s.topLeftLetter = firstChar(topLeft);
    s.bottomRightLetter = firstChar(bottomRight);
    s.blockTop = wholeNumber(topLeft.mid(1));
    s.blockBottom = wholeNumber(bottomRight.mid(1));
    return s;
}

XlSettings XlSettings::current()
{
    return parse(Shared.XlStartRow, Shared.XlStartCol, Shared.XlPageTopLeft,
                 Shared.XlPageBottomRight, Shared.XlRowsPerPage);
}

bool RowStepper::advance()
{
    if (singleSheet) {
        ++pageRowCount;
        ++outputRow;
        return false;
    }
    return advanceWithPageTest();
}

bool RowStepper::advanceWithPageTest()
{
    ++pageRowCount;
    if (pageFull()) {
        outputRow += blockHeight - rowsPerPage + 1;
        return true;
    }
    ++outputRow;
    return false;
}

int PageCopiesForPages(int pageEstimate) { return pageEstimate > 1 ? pageEstimate - 1 : 0; }

int SingleSheetTotalsRows(bool discount) { return discount ? 14 : 13; }

int BlocksForRows(int rows, int blockHeight)
{
    return blockHeight > 0 && rows > 0 ? (rows - 1) / blockHeight + 1 : 1;
}

QString HeadingNumber(int level, int counter)
{
    switch (level) {
    case 1:
        return ToChineseCapitals(counter).value_or(QString());
    case 2:
        return ToChineseNumerals(counter).value_or(QString());
    case 3:
        return QString(QChar(64 + counter));
    case 4:
        return QString(QChar(96 + counter));
    }
    return QString();
}

QString HeadingName(int level, const QString &name)
{
    return QString(qMax(0, level - 1), QLatin1Char(' ')) + name;
}

int HeadingDepth(const QStringList &parts) { return qBound(0, int(parts.size()) - 1, 4); }

int FirstChangedLevel(const QStringList &previous, const QStringList &next, int fromLevel)
{
    for (int level = fromLevel; level <= HeadingDepth(next); ++level)
        if (level >= previous.size() || previous[level] != next[level])
            return level;
    return 0;
}

int HeadingCounters::open(int level)
{
    ++c[level];
    clearBelow(level);
    return c[level];
}

void HeadingCounters::clearBelow(int level)
{
    for (int l = level + 1; l <= 4; ++l)
        c[l] = 0;
}

QString AmountInWordsPrefix() { return QStringLiteral("  總價合計:  新台幣 "); }

QString XlAmountInWords(double wholeAmount, bool taxed)
{
    return AmountInWords(AmountInWordsPrefix(), wholeAmount, taxed);
}

double HalfEvenRound(double value) { return RoundTo(value, 0); }

QList<QPair<QString, QString>> PlaceholderValues(const HeaderTexts &h)
{
    // An empty date has no parts at all: its three placeholders stay.
    const QStringList date = h.date.isEmpty() ? QStringList() : h.date.split(QLatin1Char('/'));
    auto firm = [&h](int i) { return i < h.firm.size() ? h.firm[i] : QString(); };
    QList<QPair<QString, QString>> v{
        {QStringLiteral("#客戶名稱#"), h.customer},
        {QStringLiteral("#工程名稱#"), h.project},
        {QStringLiteral("#工程地址#"), h.address},
        {QStringLiteral("#客戶電話#"), h.phone},
        {QStringLiteral("#客戶傳真#"), h.fax},
        {QStringLiteral("#客戶聯絡人#"), h.contact},
    };
    const QString parts[3] = {QStringLiteral("#年#"), QStringLiteral("#月#"), QStringLiteral("#日#")};
    for (int i = 0; i < 3; ++i)
        if (i < date.size())
            v.append({parts[i], date[i]});
    v.append({QStringLiteral("#單號#"), h.number});
    v.append({QStringLiteral("#業務#"), h.salesperson});
    const char *firmNames[6] = {"#公司名稱#", "#公司地址#", "#公司電話#",
                                "#公司傳真#", "#公司統編#", "#公司email#"};
    for (int i = 0; i < 6; ++i)
        v.append({QString::fromUtf8(firmNames[i]), firm(i)});
    return v;
}

QString ReplacePlaceholders(const QString &text, const QList<QPair<QString, QString>> &values,
                            bool *changed)
{
    QString t = text;
    bool any = false;
    for (const auto &[placeholder, value] : values) {
        if (t.contains(placeholder, Qt::CaseSensitive)) {
            t.replace(placeholder, value, Qt::CaseSensitive);
            any = true;
        }
    }
    if (changed)
        *changed = any;
    return t;
}

int LastHeaderRow(const QString &startRow)
{
    return int(RoundTo(ReadNumber(startRow) - 2, 0));
}

int LastHeaderColumn(const QString &bottomRight, int columnBase)
{
    return bottomRight.isEmpty() ? 0 : bottomRight.at(0).unicode() - columnBase;
}
