#include "grid/tabtext.h"

namespace ofx::grid {

QList<QStringList> parseTabText(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool cellStart = true;  // nothing read of the cell yet
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = text.at(i);
        if (cellStart && ch == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text.at(i++);
            }
            cellStart = false;
            continue;
        }
        if (ch == u'\t') {
            row << cell;
            cell.clear();
            cellStart = true;
            ++i;
        } else if (ch == u'\n' || ch == u'\r') {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            cellStart = true;
            i += ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n' ? 2 : 1;
        } else {
            cell += ch;
            cellStart = false;
            ++i;
        }
    }
    if (!cellStart || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

QString tabTextCell(const QString& cell)
{
    if (!cell.contains(u'\t') && !cell.contains(u'\n') && !cell.contains(u'\r') && !cell.contains(u'"'))
        return cell;
    QString quoted = cell;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString tabText(const QList<QStringList>& rows)
{
    QString out;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += u'\t';
            out += tabTextCell(row.at(c));
        }
        out += u'\n';
    }
    return out;
}

}  // namespace ofx::grid
