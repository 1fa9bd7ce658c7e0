// List figures, side by side in one run:
//  - a list page of 1,000 card rows: the answer decoded to the first painted frame, then the
//    same rows again with 10 changed (the scroll position must stay);
//  - the same 1,000 rows built as one widget per row, as the branches page was before it
//    moved onto the card list (a copy of its old card, kept here as the baseline);
//  - the branches page itself with 1,000 branches: drawn again, and refreshed through the
//    fake back-office (request included);
//  - a table of 10,000 rows × 8 Arabic columns: one page-down step repainted, with the plain
//    styled delegate and with PosCellDelegate, with the grid and without it (as the
//    application's tables are).
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/lists/bench_list_page [rounds] [table|list]
//
// A second argument runs only the table figures or only the card-list ones (for a profiler).
#include "app/posregistry.h"
#include "benchapp.h"
#include "benchcallgrind.h"
#include "benchfigure.h"
#include "benchloop.h"
#include "core/theme/posfonts.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "demobench.h"
#include "features/branch/branchcard.h"
#include "features/branch/brancheshubscreen.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/poscelldelegate.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextbutton.h"
#include "state/authprovider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QJsonArray branches(int count, int changedEvery = 0)
{
    QJsonArray items;
    for (int i = 1; i <= count; ++i) {
        const bool changed = changedEvery > 0 && i % changedEvery == 0;
        items.append(QJsonObject{
            {QStringLiteral("id"), i},
            {QStringLiteral("name"),
             changed ? QStringLiteral("فرع معدّل %1").arg(i) : QStringLiteral("فرع رقم %1").arg(i)},
            {QStringLiteral("code"), QStringLiteral("B%1").arg(i)},
            {QStringLiteral("is_main"), i == 1},
            {QStringLiteral("is_active"), i % 3 != 0}});
    }
    return items;
}

QByteArray answerOf(const QJsonArray &items)
{
    const QJsonObject answer{
        {QStringLiteral("status"), true},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("items"), items}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QList<QJsonObject> decode(const QByteArray &bytes)
{
    const QJsonArray items = QJsonDocument::fromJson(bytes)
                                 .object()
                                 .value(QStringLiteral("data"))
                                 .toObject()
                                 .value(QStringLiteral("items"))
                                 .toArray();
    QList<QJsonObject> rows;
    rows.reserve(items.size());
    for (const QJsonValue &item : items)
        rows.append(item.toObject());
    return rows;
}

// The branches page's card as it was: a frame under a style sheet with two labels, an icon
// and a text button, one widget tree per row.
class WidgetCard : public QFrame
{
public:
    WidgetCard(const QJsonObject &record, QWidget *parent)
        : QFrame(parent)
    {
        const PosColors &colors = PosTheme::colors();
        setObjectName(QStringLiteral("branchCard"));
        setStyleSheet(QStringLiteral("QFrame#branchCard { background: %1; border: 1px solid %2;"
                                     " border-radius: 14px; }")
                          .arg(colors.card.name(),
                               PosTheme::withOpacity(colors.line, 0.7).name(QColor::HexArgb)));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(14);
        auto *icon = new QLabel(this);
        icon->setPixmap(
            PosIcons::pixmap(QStringLiteral("store"), colors.brand, 28, devicePixelRatioF()));
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(record.value(QStringLiteral("name")).toString(), this);
        title->setFont(PosFonts::screenFont(11, QFont::Bold));
        auto *subtitle = new QLabel(BranchCard::subtitle(record), this);
        subtitle->setFont(PosFonts::screenFont(9));
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        if (!BranchCard::isMain(record))
            row->addWidget(new PosTextButton(QStringLiteral("تعطيل"), colors.accent, this));
    }
};

void listFigures(QTextStream &out, int rounds)
{
    const QByteArray first = answerOf(branches(1000));
    const QByteArray changed = answerOf(branches(1000, 100)); // 10 rows changed

    PosListBody body;
    body.resize(1100, 800);
    body.listView()->setUniformItemSizes(true);
    body.listView()->setItemDelegate(new PosCardDelegate(
        body.listView(), [](const QJsonObject &row) { return BranchCard::card(row, true); }));
    body.show();
    BenchLoop::drain();

    BenchFigure load, reload;
    bool scrollKept = true;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        body.setRows({});
        BenchLoop::drain();
        timer.start();
        body.loadStep();
        body.showRows(decode(first));
        BenchLoop::drain();
        load.add(timer);

        QScrollBar *bar = body.listView()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        BenchLoop::drain();
        const int position = bar->value();
        timer.start();
        body.loadStep();
        body.showRows(decode(changed));
        BenchLoop::drain();
        reload.add(timer);
        scrollKept = scrollKept && bar->value() == position && position > 0;
        // Back to the first answer, untimed, for the next round.
        body.loadStep();
        body.showRows(decode(first));
        BenchLoop::drain();
    }
    // Where the reload's time goes: the same reload without the loading state in between (the
    // list is not hidden and shown again), the decoding and the model's diff alone.
    BenchFigure inPlace;
    for (int i = 0; i < rounds; ++i) {
        const QList<QJsonObject> rows = decode(changed);
        timer.start();
        body.setRows(rows);
        BenchLoop::drain();
        inPlace.add(timer);
        body.setRows(decode(first));
        BenchLoop::drain();
    }
    BenchFigure decoding, diffing;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        const QList<QJsonObject> rows = decode(changed);
        decoding.add(timer);
        PosRowModel model;
        model.setRows(decode(first));
        timer.start();
        model.setRows(rows);
        diffing.add(timer);
    }
    load.print(out, QStringLiteral("card list, 1000 rows, answer decoded to painted"));
    reload.print(out, QStringLiteral("card list, same 1000 rows with 10 changed"));
    out << "  scroll position kept: " << (scrollKept ? "yes" : "NO") << "\n";
    inPlace.print(
        out,
        QStringLiteral("  the rows replaced with no loading state between (decoding not timed)"));
    decoding.print(out, QStringLiteral("  of which decoding the answer"));
    diffing.print(out, QStringLiteral("  of which the model's diff"));

    BenchFigure widgets;
    for (int i = 0; i < std::max(3, rounds / 4); ++i) {
        QScrollArea area;
        area.resize(1100, 800);
        area.setWidgetResizable(true);
        area.show();
        BenchLoop::drain();
        timer.start();
        const QList<QJsonObject> rows = decode(first);
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        column->setSpacing(8);
        for (const QJsonObject &row : rows)
            column->addWidget(new WidgetCard(row, list));
        column->addStretch(1);
        area.setWidget(list);
        BenchLoop::drain();
        widgets.add(timer);
    }
    widgets.print(
        out, QStringLiteral("widget per row (the old card), 1000 rows, answer decoded to painted"));
}

int pageFigures(QTextStream &out, int rounds)
{
    DemoBench bench;
    AuthProvider *auth = bench.auth();
    if (!BenchLoop::signIn(auth, QStringLiteral("0852"), QStringLiteral("admin")))
        return 1;
    bench.server.on("GET",
                    QStringLiteral("branches"),
                    FakeReply::ok(QJsonObject{{QStringLiteral("items"), branches(1000)},
                                              {QStringLiteral("multi_branch_enabled"), true}}));

    BranchesHubScreen page(bench.registry.get());
    page.resize(1100, 800);
    page.show();
    if (!BenchLoop::waitFor(
            [&page] { return !page.isLoading() && page.branches().size() == 1000; }))
        return 1;
    BenchLoop::drain();

    BenchFigure render, refresh;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        emit auth->changed(); // the page draws its cards again (the rights may have changed)
        BenchLoop::drain();
        render.add(timer);

        timer.start();
        page.load();
        if (!BenchLoop::waitFor([&page] { return !page.isLoading(); }))
            return 1;
        BenchLoop::drain();
        refresh.add(timer);
    }
    render.print(out, QStringLiteral("branches page, 1000 rows, drawn again"));
    refresh.print(out, QStringLiteral("branches page, 1000 rows, refresh (request included)"));
    return 0;
}

void tableFigures(QTextStream &out, int rounds)
{
    const QStringList words{QStringLiteral("باراسيتامول"),
                            QStringLiteral("أموكسيسيلين"),
                            QStringLiteral("فيتامين د"),
                            QStringLiteral("شراب للسعال"),
                            QStringLiteral("مرهم موضعي"),
                            QStringLiteral("قطرة للعين")};
    QList<QJsonObject> rows;
    rows.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        QJsonObject row{{QStringLiteral("id"), i}};
        for (int c = 0; c < 8; ++c)
            row.insert(QStringLiteral("c%1").arg(c),
                       QString(words.at((i + c) % words.size())
                               + QStringLiteral(" صنف %1").arg(i * 8 + c)));
        rows.append(row);
    }
    QList<PosRowModel::Column> columns;
    for (int c = 0; c < 8; ++c)
        columns.append({QStringLiteral("العمود %1").arg(c + 1), QStringLiteral("c%1").arg(c), {}});

    // The application's tables draw no grid; a grid's full-height lines are blended in slices
    // on QtGui's thread pool, which on a virtual machine costs more than the cells.
    const auto measure = [&](bool cached, bool grid) {
        PosRowModel model;
        model.setColumns(columns);
        model.setRows(rows);
        QTableView view;
        view.setModel(&model);
        view.setAlternatingRowColors(true);
        view.setShowGrid(grid);
        view.verticalHeader()->hide();
        view.verticalHeader()->setDefaultSectionSize(36);
        view.horizontalHeader()->setDefaultSectionSize(150);
        if (cached)
            view.setItemDelegate(new PosCellDelegate(&view));
        view.resize(1280, 800);
        view.show();
        BenchLoop::drain();
        BenchFigure step;
        QElapsedTimer timer;
        QScrollBar *bar = view.verticalScrollBar();
        // Under `valgrind --tool=callgrind --instr-atstart=no` only PosCellDelegate's steps count.
        if (cached && grid)
            CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < rounds * 5; ++i) {
            timer.start();
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            BenchLoop::drain();
            step.add(timer);
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        step.print(out,
                   QStringLiteral("table 10000 x 8, page down, %1%2")
                       .arg(cached ? QStringLiteral("PosCellDelegate")
                                   : QStringLiteral("plain styled delegate"),
                            grid ? QString() : QStringLiteral(", no grid")));
    };
    measure(false, true);
    measure(true, true);
    measure(false, false);
    measure(true, false);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_list_page"));
    const int rounds = BenchApp::runs(argc, argv, 20);
    QTextStream out(stdout);

    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (only.isEmpty() || only == QLatin1String("list"))
        listFigures(out, rounds);
    if (only.isEmpty()) {
        if (const int failed = pageFigures(out, rounds))
            return failed;
    }
    if (only.isEmpty() || only == QLatin1String("table"))
        tableFigures(out, rounds);
    return 0;
}
