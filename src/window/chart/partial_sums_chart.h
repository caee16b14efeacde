// The chart window: the partial sums S_k = X^1 + ... + X^k, k = 1..n, of a
// calculation, as a line over the steps, with the limit X/(1 - X) dashed
// when |X| < 1. Its title names the X and n it shows.
//
// The sums are gathered by another thread into an envelope of at most
// kChartColumns columns (core/partial_sums.h), the least and the greatest
// sum of each, so the line has at most twice that many points and the
// memory stays the same whatever n; meanwhile the window says it is
// computing and both windows answer. A new show() drops the pass under way.
//
// Colours are the application's palette, followed when it changes; numbers
// are written with the decimal separator last given. The title, both axes'
// ranges and the last sum are the chart view's accessible name and
// description, for screen readers.
#pragma once

#include "core/partial_sums.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

class QChart;
class QLineSeries;
class QCategoryAxis;

namespace Ui {
class PartialSumsChart;
}

namespace serie::window {

inline constexpr std::uint32_t kChartColumns = 2000;

class PartialSumsChart : public QWidget {
    Q_OBJECT

public:
    explicit PartialSumsChart(QWidget* parent = nullptr);
    ~PartialSumsChart() override;

    // Starts gathering the sums of X^1 .. X^n, a calculation that succeeded,
    // and shows the window; drawn() follows once they are on the chart.
    void showSums(double x, std::uint32_t n, char separator);
    void setDecimalSeparator(char separator);
    bool isDrawn() const { return envelope_.has_value(); }

    // The chart as it is on the screen, at the screen's pixel ratio.
    QImage picture();
    // Saves picture() as SVG when the name ends in ".svg", else as PNG,
    // through a new file renamed over the old only once it is whole: a
    // failure leaves what was there. Returns the reason of a failure, or an
    // empty text.
    QString saveImage(const QString& path);

signals:
    void drawn();

public slots:
    // "Guardar imagen...": asks for a file name and saves; a failure is
    // shown in a warning box and nothing is lost.
    void BtnSaveImageClick();
    // "Copiar imagen": puts picture() on the clipboard.
    void BtnCopyImageClick();

protected:
    void changeEvent(QEvent* event) override;

private:
    void stopGathering();
    void take(std::uint64_t generation, std::optional<SumEnvelope> envelope);
    void draw();
    void applyPalette();
    void describe();

    std::unique_ptr<Ui::PartialSumsChart> ui;
    QChart* chart_ = nullptr;
    QLineSeries* sums_;
    QLineSeries* limit_;
    QCategoryAxis* axisX_;
    QCategoryAxis* axisY_;
    double x_ = 0;
    std::uint32_t n_ = 1;
    char separator_ = '.';
    std::optional<SumEnvelope> envelope_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread worker_;
};

} // namespace serie::window
