#pragma once
// Tab-separated text as spreadsheets put it on the clipboard and read it back: cells separated
// by tabs, one line per row (CR LF, LF or a lone CR), an optional line break after the last row.
// A cell that holds a tab, a line break or a quote is written between quotes, its quotes doubled.
// Read and written by the program's one reader and writer of delimited text (text/delimited.h).
#include <QList>
#include <QString>
#include <QStringList>

namespace ofx::grid {

// The rows of a block, each a list of cells as they stand (blanks kept). A cell that starts with
// a quote is read up to its closing quote ("" inside stands for one quote; anything after the
// closing quote up to the next tab or line break is kept as it is). A line break after the last
// row ends it and adds no empty row; an empty text has no rows, a lone line break one empty cell.
// A quote that never closes takes the rest of the text into its cell.
QList<QStringList> parseTabText(const QString& text);

// One cell as it goes into the text: quoted when it holds a tab, a line break or a quote.
QString tabTextCell(const QString& cell);

// A whole block: cells joined by tabs, each row ended by a line feed.
QString tabText(const QList<QStringList>& rows);

}  // namespace ofx::grid
