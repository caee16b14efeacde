// Prints the time from a click on "Calcular" to the labels painted, next to
// the evaluation alone, for a long series in the real window.
//
//   serie-bench-window [n]     (under an X server)
#include "core/numeric_environment.h"
#include "core/series.h"
#include "window/Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    serie::establishNumericEnvironment();
    const int n = argc > 1 ? std::atoi(argv[1]) : 10'000'000;
    const int runs = 5;

    TForm1 form;
    form.show();
    QApplication::processEvents();
    auto* edit1 = form.findChild<QLineEdit*>("Edit1");
    auto* edit2 = form.findChild<QLineEdit*>("Edit2");
    auto* calculate = form.findChild<QAbstractButton*>("BtnCalc");
    if (edit1 == nullptr || edit2 == nullptr || calculate == nullptr) {
        std::fprintf(stderr, "the window has no Edit1, Edit2 or BtnCalc\n");
        return 1;
    }

    std::vector<double> clickToPaint, evaluation;
    for (int run = 0; run < runs; ++run) {
        for (const char* x : { "1", "0.5" }) {
            // A different X each time, so that every click really rewrites
            // both labels.
            edit1->setText(x);
            edit2->setText(QString::number(n));
            const auto start = Clock::now();
            calculate->click();
            form.repaint(); // paints now, as the event loop would next
            clickToPaint.push_back(millisecondsSince(start));
        }
        const auto start = Clock::now();
        serie::evaluateSeries(1.0, n, '.');
        evaluation.push_back(millisecondsSince(start));
    }
    const double click = median(clickToPaint);
    const double alone = median(evaluation);
    std::printf("n = %d: click to labels painted %.1f ms, evaluation alone %.1f ms, ratio %.2f\n",
        n, click, alone, click / alone);
    return 0;
}
