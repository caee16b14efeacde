// One whole process for scripts/bench.sh: a Calcular in the real window and,
// with "chart", the chart of its partial sums opened from the result
// label's menu and drawn; prints both times and the process's peak memory,
// so that two runs compare the chart against the Calcular alone.
//
//   serie-bench-chart calc|chart X N     (under an X server)
#include "core/numeric_environment.h"
#include "window/Unit1.h"
#include "window/chart/partial_sums_chart.h"
#include "window/copy_menu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    serie::establishNumericEnvironment();
    if (argc != 4 || (std::strcmp(argv[1], "calc") != 0 && std::strcmp(argv[1], "chart") != 0)) {
        std::fprintf(stderr, "usage: serie-bench-chart calc|chart X N\n");
        return 2;
    }
    const bool chart = std::strcmp(argv[1], "chart") == 0;

    TForm1 form;
    form.show();
    QApplication::processEvents();
    form.findChild<QLineEdit*>("Edit1")->setText(QString::fromUtf8(argv[2]));
    form.findChild<QLineEdit*>("Edit2")->setText(QString::fromUtf8(argv[3]));
    auto start = Clock::now();
    form.findChild<QAbstractButton*>("BtnCalc")->click();
    form.repaint();
    const double calculate = millisecondsSince(start);

    double drawn = 0;
    if (chart) {
        start = Clock::now();
        form.Label4ContextPopup(QPoint(1, 1));
        auto* menu = form.findChild<QLabel*>("Label4")->findChild<QMenu*>();
        for (QAction* action : menu->actions()) {
            if (action->text() == QString::fromUtf8(serie::window::kChartEntryText))
                action->trigger();
        }
        menu->close();
        serie::window::PartialSumsChart* window = form.chart();
        if (window == nullptr
            || (!window->isDrawn()
                && !QSignalSpy(window, &serie::window::PartialSumsChart::drawn).wait(120000))) {
            std::fprintf(stderr, "the chart was not drawn\n");
            return 1;
        }
        window->repaint();
        drawn = millisecondsSince(start);
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-10s %-5s %10s %12.1f %12.1f %12ld\n", argv[2], argv[1], argv[3], calculate,
        drawn, usage.ru_maxrss);
    return 0;
}
