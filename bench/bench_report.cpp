// The proposal report of generated proposal files: building it (layout of every page) and writing its PDF, against a plain
// baseline that wraps the same descriptions with QTextLayout and draws the same rows with
// QPainter onto QPdfWriter, without bands, groups, totals or page furniture.
#include "qtbenchmain.h"
#include "workspace.h"

#include "proposal/openproposal.h"
#include "proposal/processvariables.h"
#include "report/printing.h"
#include "report/propostareport.h"
#include "reportengine/output.h"
#include "text/cp1252.h"
#include "text/numbers.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace ofx;

// The workspace is a function-local static, so it is built on the first call and every fixture in
// the run shares the same one.
bench::Workspace& workspace()
{
    static bench::Workspace w("ofx-bench-report");
    return w;
}

// A text as the baseline lays it out: without the blanks that fill it to its field's width.
QString shown(std::string_view cp1252)
{
    // The trim works on the CP1252 bytes, before the conversion to UTF-8. A text that is all
    // blanks ends up empty, and the baseline then draws nothing for it.
    while (!cp1252.empty() && cp1252.back() == ' ')
        cp1252.remove_suffix(1);
    return QString::fromStdString(text::cp1252ToUtf8(cp1252));
}

// A proposal as suppliers get it: a generated file (descriptions blank-filled to 2,000
// characters, lots of 50 to 500 items), loaded as the entry window loads it.
struct Fixture {
    proposal::OpenProposal proposal;
    proposal::ProcessVariables vars;
    report::PrintEntries entries;
    // It is declared after proposal, so members are built in that order and the report gets the
    // data of an already constructed proposal; moving it above proposal would break that.
    report::PropostaReport report{proposal.data()};
    // Every benchmark writes to this one fixed temp path, and the destructor removes the file.
    QString pdf = QDir::temp().filePath(QStringLiteral("ofertix-bench-report.pdf"));

    explicit Fixture(int count)
    {
        // A file that does not load ends the whole process, because no benchmark here can run
        // without it. The message is converted from CP1252 so the terminal can show it.
        const proposal::LoadResult loaded = proposal.load(workspace().proposal(count), vars);
        if (!loaded.ok) {
            std::fprintf(stderr, "%s\n", text::cp1252ToUtf8(loaded.message).c_str());
            std::exit(1);
        }
        // The memo text is converted to CP1252, like the file's texts. It is set once and stays
        // the same for every build.
        entries.observacoes = text::utf8ToCp1252("Entrega em até dez dias.");
    }
    ~Fixture() { QFile::remove(pdf); }

    reportengine::Document build()
    {
        // The order text is a fresh out-parameter on each build, and its result is dropped.
        std::string ordem;
        return report::preparePrint(report, vars, entries, ordem);
    }
};

void BM_ReportBuildAndPdf(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    // Only the last iteration's page count is kept as the counter.
    int pages = 0;
    for (auto _ : state) {
        const reportengine::Document doc = f.build();
        const reportengine::OutputResult r = reportengine::writePdf(doc, f.pdf);
        if (!r.ok)
            state.SkipWithError(r.error.toStdString().c_str());
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
}

void BM_ReportBuildOnly(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.build().pageCount());
}

// What the preview does before its first page shows: build, then paint page 1 at 100 %.
void BM_ReportFirstPageOnScreen(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    // This is 96 px per inch over 25.4 mm per inch, about 3.78 px/mm. A 297 × 210 mm page becomes
    // an image of about 1123 × 794 pixels.
    constexpr double pxPerMm = 96 / 25.4;
    for (auto _ : state) {
        const reportengine::Document doc = f.build();
        QImage image((doc.paperSizeMm() * pxPerMm).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // After the scale, one painter unit is one millimetre of the page.
        painter.scale(pxPerMm, pxPerMm);
        doc.paintPage(0, painter);
    }
}

// The plain baseline: the same rows, columns, wrapped descriptions and dotted rules.
void BM_BaselinePdf(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    const proposal::Proposal& data = f.proposal.data();
    const auto text = [](const proposal::FilledText& t) { return t.text; };
    const auto decimal = [](const std::optional<double>& d) { return d ? *d : 0.0; };
    const auto code = [](const std::optional<std::int32_t>& c) { return c ? std::to_string(*c) : std::string(); };
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(f.pdf);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter painter(&writer);
        // At QPdfWriter's default of 1200 dpi this is about 47.2 device pixels per mm. Every mm
        // figure below is multiplied by it.
        const double px = writer.resolution() / 25.4;  // device pixels per mm
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(8);
        painter.setFont(font);
        // The width is 0.26 mm. Qt reads the dash pattern in units of the pen width, so each dot
        // is followed by a gap twice as long.
        QPen dotted(Qt::black, 0.26 * px);
        dotted.setDashPattern({1, 2});
        const QFontMetricsF metrics(font, &writer);
        // y is in mm from the top of the page. Rows start at 25 mm and must end by 195 mm.
        double y = 25;
        pages = 1;
        for (const proposal::Item& item : data.items) {
            QTextLayout layout(shown(text(item.description)), font, &writer);
            QTextOption option(Qt::AlignJustify);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            double height = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The description column is 79 mm wide. Lines are stacked by the font's line
                // spacing, in device pixels.
                line.setLineWidth(79 * px);
                line.setPosition(QPointF(0, height));
                height += metrics.lineSpacing();
            }
            layout.endLayout();
            // The height is converted back to mm, with 0.6 mm of padding. For example, 10.8 mm of
            // lines gives an 11.4 mm row, and one line shorter than 4.4 mm still gives 5 mm.
            const double rowHeight = std::max(5.0, height / px + 0.6);
            // The extra 0.4 mm is the dotted rule under the row. A row taller than a whole page is
            // still drawn after the break.
            if (y + rowHeight + 0.4 > 195) {
                writer.newPage();
                ++pages;
                y = 25;
            }
            layout.draw(&painter, QPointF(24.5 * px, (y + 0.3) * px));
            // Cells are offset from a 10 mm left margin and are 4.6 mm tall. On a wrapped row they
            // therefore sit against its first line.
            auto cell = [&](double left, double width, int flags, const std::string& text) {
                painter.drawText(QRectF((10 + left) * px, y * px, width * px, 4.6 * px), flags, shown(text));
            };
            cell(0, 10.2, Qt::AlignRight | Qt::AlignVCenter, code(item.code));
            cell(94.5, 58.6, Qt::AlignLeft | Qt::AlignVCenter, text(item.brand));
            cell(153.9, 25.1, Qt::AlignLeft | Qt::AlignVCenter, text(item.unit));
            cell(180.9, 25.1, Qt::AlignRight | Qt::AlignVCenter, text(item.quantity));
            cell(208, 25.1, Qt::AlignRight | Qt::AlignVCenter,
                 num::reportNumber(decimal(item.unitValue)));
            cell(233.5, 17, Qt::AlignCenter, "");
            cell(251.2, 25.1, Qt::AlignRight | Qt::AlignVCenter,
                 num::reportNumber(decimal(item.total)));
            // y moves past the row, the rule is drawn 0.4 mm lower, and y then moves by that 0.4
            // mm as well, matching the page-break test.
            y += rowHeight;
            painter.save();
            painter.setPen(dotted);
            painter.drawLine(QPointF(10 * px, (y + 0.4) * px), QPointF(286.8 * px, (y + 0.4) * px));
            painter.restore();
            y += 0.4;
        }
    }
    state.counters["pages"] = pages;
}

BENCHMARK(BM_BaselinePdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportBuildAndPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportBuildOnly)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportFirstPageOnScreen)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ofx::bench::runQtBenchmarks<QGuiApplication>(argc, argv); }
