#pragma once
// The saved quotation (.vsk): a line file in code page 950 with CR LF. The sections
// "[Title]", "[Tree]", "[Grid]", "[PageEndPs]" and "[D&L]" hold the header, the leaf
// paths of the tree, the rows of the line buffer and the page end. Writing and reading
// are plain functions over QuoteDocument; the window copies its state in and out.
#include "platform/textfile/TextFile.h"
#include "quotation/editor/LineGrid.h"
#include "quotation/editor/PageEnd.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct QuoteDocument {
    // The kind line: false "0n" (areas), true "1n" (kinds only). A kind line the
    // reader does not know leaves it empty: the window keeps its own state.
    std::optional<bool> kindsOnly = false;
    // The seven header lines.
    QString customer, project, salesperson, category, number, address, date;
    // One full path per leaf, depth first; the root alone is "Ｑ".
    QStringList treePaths;
    // Every row of the line buffer: LineCol::Count cells, the leaf path in column 1.
    QList<GridRow> lines;
    PageEnd pageEnd;
};

// The document's lines, in the order the file holds them. A line break in a value is
// written as a line feed (a carriage return would end the line), which reads back inside
// its value; a value's field separator as its full-width form.
QStringList writeQuoteDocument(const QuoteDocument &doc);

// A file's text as the document's lines: a CR ends a line and a LF right after it
// belongs to that end; a LF alone stays inside its line. Text without any CR (a file
// edited elsewhere) is split at LF.
QStringList documentLines(const QString &text);

// Reads the lines into `doc`. The page end in `doc` on entry is what the reader starts
// from: values the file does not hold (a missing section, line or trailing field, a
// flag that does not convert) stay as given. False when the file is not a quotation
// document ("[Title]", "[Tree]" or "[Grid]" missing where they belong) or holds a line
// no leaf could show: under another root than "Ｑ", without a path, or at a node with
// children; `doc` is then unspecified and `reason` names the fault and its line. A line
// whose leaf the tree section lacks adds that leaf to `treePaths`. A tree may nest as
// deep as its paths go.
bool readQuoteDocument(const QStringList &lines, QuoteDocument *doc, QString *reason = nullptr);

// Writes the file whole; the old file stays intact until the new one is complete.
// False with the file layer's error number and description when it cannot be written.
bool saveQuoteDocument(const QString &path, const QuoteDocument &doc, int *errorNumber = nullptr,
                       QString *error = nullptr);

// The same; with `expected`, only over a file that still holds what it says: another copy of
// the program may have saved it since (TextFile::replaceLines). `now` gets the file written.
TextFile::Replaced replaceQuoteDocument(const QString &path, const QuoteDocument &doc,
                                        const TextFile::FileStamp *expected, TextFile::FileStamp *now,
                                        int *errorNumber = nullptr, QString *error = nullptr);

enum class LoadResult { Loaded, Unreadable, NotADocument };
// Reads a file; the page end in `doc` on entry is the reader's start (see above). The
// reason is given for every file that is not loaded. `stamp` gets the file as it was read.
LoadResult loadQuoteDocument(const QString &path, QuoteDocument *doc, QString *error = nullptr,
                             TextFile::FileStamp *stamp = nullptr);

// A fingerprint of what the user made, whatever order the leaf blocks of the line buffer
// stand in: two documents with the same header, tree, lines and page end have the same
// one, and two that differ have the same one only by a chance of one in 2^64. A row that
// holds nothing but its leaf path counts for nothing.
size_t workDigest(const QuoteDocument &doc);
