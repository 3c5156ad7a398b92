#include "platform/workbook/CellText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Faces are measured at this pixel size and scaled to the point size, so that the advances
// are the face's own, not rounded to the pixels of a small size.
constexpr double MeasureSize = 1000;

// The CJK faces reach this far above and below the baseline (in em): a character the font
// lacks may be drawn by the spreadsheet from another face than the desktop's, and its line
// is then as tall as that face's.
constexpr double FallbackAscent = 1.16;
constexpr double FallbackDescent = 0.29;

double pointSize(const QFont &font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : 11;
}

// Measures of one character, in em.
struct Glyph {
    double advance = 0;
    double ascent = 0;
    double descent = 0;
};

bool symbol(char32_t c)
{
    return (c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2C0 && c <= 0x2FF)
        || (c >= 0x2000 && c <= 0x2BFF) || c == 0x3000 || c >= 0x1F000;
}

// One face's measures (any size: they are kept in em), each character's worked out when
// first met.
class FaceMeasures {
public:
    explicit FaceMeasures(const QFont &font)
        : font_(font)
    {
        font_.setPixelSize(int(MeasureSize));
        font_.setKerning(false);
        raw_ = QRawFont::fromFont(font_);
        const QFontMetricsF metrics(font_);
        ascent_ = metrics.ascent() / MeasureSize;
        descent_ = metrics.descent() / MeasureSize;
        double digit = 0;
        for (char32_t c = '0'; c <= '9'; ++c)
            digit = std::max(digit, glyph(c).advance);
        digit_ = digit;
    }

    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    double digit() const { return digit_; }

    Glyph glyph(char32_t c)
    {
        if (auto it = glyphs_.constFind(c); it != glyphs_.constEnd())
            return *it;
        Glyph g;
        const QString s = QString::fromUcs4(&c, 1);
        if (raw_.supportsCharacter(c)) {
            for (const QPointF &a : raw_.advancesForGlyphIndexes(raw_.glyphIndexesForString(s)))
                g.advance += a.x();
            g.advance /= MeasureSize;
            g.ascent = ascent_;
            g.descent = descent_;
        } else {
            QTextLayout layout(s, font_);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun &run : layout.glyphRuns()) {
                const QRawFont face = run.rawFont();
                for (const QPointF &a : face.advancesForGlyphIndexes(run.glyphIndexes()))
                    g.advance += a.x();
                g.ascent = std::max(g.ascent, face.ascent());
                g.descent = std::max(g.descent, face.descent());
            }
            g.advance /= MeasureSize;
            g.ascent = std::max(g.ascent / MeasureSize, FallbackAscent);
            g.descent = std::max(g.descent / MeasureSize, FallbackDescent);
        }
        // Punctuation and symbols beside CJK text are drawn by the spreadsheet from the
        // CJK face, where they are a full em wide.
        if (symbol(c))
            g.advance = std::max(g.advance, 1.0);
        return *glyphs_.insert(c, g);
    }

private:
    QFont font_;
    QRawFont raw_;
    double ascent_ = 0;
    double descent_ = 0;
    double digit_ = 0;
    QHash<char32_t, Glyph> glyphs_;
};

FaceMeasures &measures(const QFont &font)
{
    // Kept for the process's life and never destroyed, since fonts may not be let go once
    // the application object is gone.
    struct Faces {
        QHash<QString, std::shared_ptr<FaceMeasures>> byKey;
        QFont last;   // most calls ask for the font of the call before (quick to compare)
        FaceMeasures *lastFace = nullptr;
    };
    static Faces *const faces = new Faces;
    if (faces->lastFace && font == faces->last)
        return *faces->lastFace;
    const QString key = font.family() + QChar(u'\x1f') + QString::number(font.weight())
        + (font.italic() ? QStringLiteral("i") : QString());
    std::shared_ptr<FaceMeasures> &face = faces->byKey[key];
    if (!face)
        face = std::make_shared<FaceMeasures>(font);
    faces->last = font;
    faces->lastFace = face.get();
    return *face;
}

// ---- where a line may break -----------------------------------------------------------

// Whether the spreadsheet may end a line between two characters: Yes wherever the line
// reaches; Maybe where it may or may not (the line is then broken there only when no Yes
// is in reach, at the first Maybe, the earliest place the spreadsheet might break it).
enum class Break { No, Yes, Maybe };

bool blank(char32_t c)
{
    return c == ' ' || c == '\t';
}

// Ideographs, kana, hangul and bopomofo.
bool ideograph(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0x20000 && c <= 0x3FFFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)
        || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)
        || (c >= 0x3100 && c <= 0x312F) || (c >= 0x31A0 && c <= 0x31BF) || c == 0x3007;
}

// Letters and digits of the narrow scripts (Latin and the like).
bool narrowAlnum(char32_t c)
{
    return c < 0x2000 && QChar::isLetterOrNumber(c);
}

bool asciiPunctuation(char32_t c)
{
    return c > ' ' && c < 0x7F && !narrowAlnum(c);
}

Break breakBetween(char32_t a, char32_t b)
{
    if (blank(b))
        return Break::No;   // blanks stay at the end of the line, beyond its edge
    if (blank(a))
        return Break::Yes;
    if (ideograph(a) && (ideograph(b) || narrowAlnum(b)))
        return Break::Yes;
    if (narrowAlnum(a) && ideograph(b))
        return Break::Yes;
    if ((narrowAlnum(a) || asciiPunctuation(a)) && (narrowAlnum(b) || asciiPunctuation(b))) {
        // A Latin word breaks after a hyphen, "!" and "?"; around the other marks (".",
        // ",", "@", "'", "(" ...) it stays whole, as an e-mail address does.
        if (narrowAlnum(b) && (a == '-' || a == '!' || a == '?'))
            return Break::Yes;
        if (QStringView(u"-!?|\\/").contains(QChar(char16_t(a))) || b == '%')
            return Break::Maybe;
        return Break::No;
    }
    return Break::Maybe;
}

// The lines of one paragraph, characters [from, to) of `text`, each line's start appended
// to `starts` (the first included). `width` in em.
void wrapParagraph(const std::vector<char32_t> &text, const std::vector<int> &positions, int from, int to,
                   FaceMeasures &face, double width, QList<int> &starts)
{
    int start = from;
    starts << positions[size_t(from)];
    while (true) {
        // The first character past the edge; blanks reach beyond it.
        double used = 0;
        int edge = start;
        for (; edge < to; ++edge) {
            const double advance = face.glyph(text[size_t(edge)]).advance;
            if (!blank(text[size_t(edge)]) && edge > start && used + advance > width)
                break;
            used += advance;
        }
        if (edge >= to)
            return;
        int end = -1;
        for (int p = edge; p > start && end < 0; --p)
            if (breakBetween(text[size_t(p - 1)], text[size_t(p)]) == Break::Yes)
                end = p;
        for (int p = start + 1; p <= edge && end < 0; ++p)
            if (breakBetween(text[size_t(p - 1)], text[size_t(p)]) == Break::Maybe)
                end = p;
        start = end < 0 ? edge : end;   // a word longer than the line breaks at the edge
        starts << positions[size_t(start)];
    }
}

// The spreadsheet sets a row's lines a little further apart than the face says (it rounds
// their ascents and descents), and a first line's accents and the cell's margin take up to
// 1.3 em with a little room below.
constexpr double LineSpread = 1.005;
constexpr double LineRounding = 0.1;   // points
constexpr double FirstLine = 1.3;      // em
constexpr double RowMargin = 0.6;      // points

} // namespace

double CellText::columnPoints(double characters, const QFont &font)
{
    // The spreadsheet takes the widest digit of the font in whole twips.
    const double digit = std::floor(measures(font).digit() * pointSize(font) * 20) / 20;
    return std::max(characters, 0.0) * digit;
}

double CellText::Wrapped::height(int lines) const
{
    return lines > 0 ? firstLineHeight + (lines - 1) * lineHeight : 0;
}

int CellText::Wrapped::linesIn(double points) const
{
    // (A hair's margin: the height of n lines holds n lines.)
    return lineHeight > 0 ? std::max(1, 1 + int((points - firstLineHeight) / lineHeight + 1e-9)) : 1;
}

CellText::Wrapped CellText::wrap(const QString &text, const QFont &font, double columnPoints)
{
    FaceMeasures &face = measures(font);
    const double size = pointSize(font);
    // The spreadsheet keeps about a point clear at either side of a cell's text; more here,
    // so that a line that just fits here is not one that wraps there.
    const double width = std::max(columnPoints * 0.99 - 3, 1.0) / size;

    std::vector<char32_t> chars;
    std::vector<int> positions;
    chars.reserve(size_t(text.size()));
    positions.reserve(size_t(text.size()));
    double ascent = face.ascent(), descent = face.descent();
    Wrapped wrapped;
    int paragraph = 0;   // index into chars where the paragraph starts
    for (int i = 0;;) {
        const bool end = i == text.size();
        if (end || text[i] == u'\n' || text[i] == u'\r') {
            if (int(chars.size()) == paragraph)
                wrapped.lineStarts << i;   // an empty line
            else
                wrapParagraph(chars, positions, paragraph, int(chars.size()), face, width, wrapped.lineStarts);
            if (end)
                break;
            i += text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
            paragraph = int(chars.size());
            continue;
        }
        const QChar c = text[i];
        char32_t code = c.unicode();
        int length = 1;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            length = 2;
        }
        const Glyph g = face.glyph(code);
        ascent = std::max(ascent, g.ascent);
        descent = std::max(descent, g.descent);
        chars.push_back(code);
        positions.push_back(i);
        i += length;
    }
    wrapped.lineHeight = (ascent + descent) * size * LineSpread + LineRounding;
    wrapped.firstLineHeight = FirstLine * size + RowMargin;
    return wrapped;
}
