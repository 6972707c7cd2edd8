/*
 * Lays out and paints report text in layout units: layoutFont builds an unhinted QFont sized
 * through kUnitsPerPoint, TextStyle keeps its metrics in millimetres, and FontCache hands out one
 * TextStyle per font description. measureText gives the line count and widest line for a width,
 * trying a single advance before falling back to QTextLayout. paintText draws a placed object
 * inside its padded frame at a fixed line pitch, with an extra rule under runs of underscores.
 */
#include "reportengine/textengine.h"

#include "reportengine/document.h"
#include "fonts/bundledfonts.h"

#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <functional>
#include <QTextOption>

#include <algorithm>

namespace ofx::reportengine::detail {

namespace {

// Hinting is turned off so glyph advances are not snapped to whole pixels of the layout unit.
QFont layoutFont(const FontDesc& desc)
{
    QFont f(desc.family);
    f.setPixelSize(qRound(desc.pointSize * kUnitsPerPoint));
    f.setBold(desc.bold);
    f.setItalic(desc.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// U+2028 counts too, so a text that already carries one is never taken for a single line.
bool hasBreak(const QString& text)
{
    for (QChar c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator)
            return true;
    return false;
}

// QTextLayout breaks lines only at U+2028.
QString withLineSeparators(QString text)
{
    // CR LF is replaced first, so "a\r\nb" gives one break, not two breaks with an empty line
    // between.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\r', QChar::LineSeparator);
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

QTextOption wrapOption(Wrap wrap, HAlign align)
{
    QTextOption option;
    switch (wrap) {
    case Wrap::None: option.setWrapMode(QTextOption::ManualWrap); break;
    case Wrap::Words: option.setWrapMode(QTextOption::WordWrap); break;
    case Wrap::Anywhere: option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); break;
    }
    switch (align) {
    case HAlign::Left: option.setAlignment(Qt::AlignLeft); break;
    case HAlign::Center: option.setAlignment(Qt::AlignHCenter); break;
    case HAlign::Right: option.setAlignment(Qt::AlignRight); break;
    case HAlign::Justify: option.setAlignment(Qt::AlignJustify); break;
    }
    return option;
}

}  // namespace

// narrowest is in millimetres: a 10-point style gives 0.15 × 10 × 25.4 / 72 ≈ 0.53 mm, which
// measureText uses as a per-character lower bound.
TextStyle::TextStyle(const FontDesc& s)
    : desc(s), font(layoutFont(s)), metrics(font),
      lineHeight(metrics.lineSpacing() / kUnitsPerMm), ascent(metrics.ascent() / kUnitsPerMm),
      narrowest(0.15 * s.pointSize * 25.4 / 72)  // well below the narrowest Latin glyph
{
}

// A linear search on exact field equality; styles sit behind unique_ptr so a returned reference
// stays valid when the vector grows.
const TextStyle& FontCache::style(const FontDesc& desc)
{
    for (const auto& s : styles_)
        if (s->desc.pointSize == desc.pointSize && s->desc.bold == desc.bold &&
            s->desc.italic == desc.italic && s->desc.family == desc.family)
            return *s;
    styles_.push_back(std::make_unique<TextStyle>(desc));
    return *styles_.back();
}

void installFontSubstitutions()
{
    // The static's initializer runs once, however often this is called.
    static const bool done = [] {
        fonts::loadBundledFonts();
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)done;
}

Wrap wrapOf(const ReportObject& object)
{
    if (!object.wordWrap)
        return Wrap::None;
    return object.grows ? Wrap::Anywhere : Wrap::Words;
}

TextExtent measureText(const TextStyle& style, const QString& text, double width, Wrap wrap)
{
    if (text.isEmpty())
        return {};
    const double available = width * kUnitsPerMm;
    // A text that could not fit even in its narrowest characters skips the one-line attempt.
    if (!hasBreak(text) && (wrap == Wrap::None || text.size() * style.narrowest <= width)) {
        // With the 0.53 mm bound of a 10-point style and a 20 mm width, a 40-character text (21.2
        // mm) skips this branch without being measured.
        const double advance = style.metrics.horizontalAdvance(text);
        if (wrap == Wrap::None || advance <= available)
            return {1, advance / kUnitsPerMm};
    }
    QTextLayout layout(withLineSeparators(text), style.font);
    layout.setTextOption(wrapOption(wrap, HAlign::Left));
    TextExtent extent;
    layout.beginLayout();
    // Every line takes the full width and counts, whether a hard break or wrapping ended it; its
    // natural width, back in millimetres, feeds widest.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(available);  // without wrapping, lines end only at hard breaks
        extent.widest = std::max(extent.widest, line.naturalTextWidth() / kUnitsPerMm);
        ++extent.lines;
    }
    layout.endLayout();
    return extent;
}

namespace {

// A run of underscores (a signature or fill-in line) also gets an unbroken rule along it: the
// glyphs alone print as a faint, dashed hairline that can vanish on paper. The text stays.
void ruleUnderscoreRuns(QPainter& painter, const TextStyle& style, const QString& text, int from, int length,
                        const std::function<double(int)>& xAt, double baseline)
{
    constexpr int shortest = 3;
    // The rule sits at the font's underline position below the baseline, but never less than one
    // layout unit below it.
    const double y = baseline + std::max(style.metrics.underlinePos(), 1.0);
    for (int i = from; i < from + length;) {
        if (text[i] != u'_') {
            ++i;
            continue;
        }
        int end = i;
        while (end < from + length && text[end] == u'_')
            ++end;
        // Runs shorter than three, as in "a_b", get no rule; xAt(end) is the x just after the
        // run's last underscore.
        if (end - i >= shortest) {
            painter.save();
            QPen pen(painter.pen().color());
            pen.setWidthF(0.3 * kUnitsPerMm);  // 0.3 mm, as a printed rule
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(xAt(i), y), QPointF(xAt(end), y));
            painter.restore();
        }
        i = end;
    }
}

}  // namespace

void paintText(QPainter& painter, const TextStyle& style, const PlacedObject& object)
{
    if (object.text.isEmpty() || object.lines == 0)
        return;
    const ReportObject& source = *object.source;
    const QRectF area = object.rect.adjusted(source.paddingX, source.paddingY, -source.paddingX,
                                             -source.paddingY);
    // With a 10 mm tall area and two 4 mm lines, block is 8 and Middle moves top down by 1 mm.
    const double block = object.lines * style.lineHeight;
    double top = area.top();
    if (source.vAlign == VAlign::Middle)
        top += (area.height() - block) / 2;
    else if (source.vAlign == VAlign::Bottom)
        top += area.height() - block;
    top = std::max(top, area.top());  // text taller than a fixed frame starts at its top

    if (painter.font() != style.font)
        painter.setFont(style.font);

    // A single line is drawn directly, placed with object.textWidth instead of being measured
    // again.
    if (object.lines == 1 && !hasBreak(object.text)) {
        double x = area.left();
        if (source.hAlign == HAlign::Right)
            x += area.width() - object.textWidth;
        else if (source.hAlign == HAlign::Center)
            x += (area.width() - object.textWidth) / 2;
        const QPointF origin(x * kUnitsPerMm, (top + style.ascent) * kUnitsPerMm);
        painter.drawText(origin, object.text);
        if (object.text.contains(u'_'))
            ruleUnderscoreRuns(painter, style, object.text, 0, int(object.text.size()),
                               [&](int at) { return origin.x() + style.metrics.horizontalAdvance(object.text.left(at)); },
                               origin.y());
        return;
    }

    const double available = area.width() * kUnitsPerMm;
    QTextLayout layout(withLineSeparators(object.text), style.font);
    layout.setTextOption(wrapOption(wrapOf(source), source.hAlign));
    layout.beginLayout();
    // A fixed frame shows the lines that fit in it (at least half of the line), and always the
    // first; a grown frame fits all of them.
    for (int i = 0; i == 0 || top + (i + 0.5) * style.lineHeight <= area.bottom(); ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(available);
        // Lines are stacked at style.lineHeight, the pitch block was computed with, not at the
        // layout's own line heights.
        line.setPosition(QPointF(0, i * style.lineHeight * kUnitsPerMm));
    }
    layout.endLayout();
    const QPointF origin(area.left() * kUnitsPerMm, top * kUnitsPerMm);
    layout.draw(&painter, origin);
    if (object.text.contains(u'_')) {
        // Line offsets index the text after CR LF became one separator, which can be shorter than
        // object.text, so runs are searched in the laid text.
        const QString& laid = layout.text();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            ruleUnderscoreRuns(painter, style, laid, line.textStart(), line.textLength(),
                               [&](int at) { return origin.x() + line.cursorToX(at); },
                               origin.y() + line.y() + line.ascent());
        }
    }
}

}  // namespace ofx::reportengine::detail
