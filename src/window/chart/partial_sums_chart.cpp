/*
 * Gathers the partial sums on a worker thread and draws them, with their limit where there is one,
 * in a window that can save or copy the picture. showSums stops the previous worker, clears the
 * chart and starts a new one; the worker posts its envelope back to take, which runs on the
 * window's thread, stores it and calls draw. The worker leaves the window's members alone and
 * shares only a stop flag with it. The stored envelope lets a change of separator redraw without
 * calculating again. Saving builds the whole image in memory before it touches the target.
 */
#include "window/chart/partial_sums_chart.h"

#include "window/chart/chart_scale.h"
#include "window/failure_reporter.h"

#include "ui_partial_sums_chart.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace serie::window {
namespace {

void setTicks(QCategoryAxis* axis, const AxisScale& scale)
{
    // QCategoryAxis ignores a label it already has and an end value not above the last one, so the
    // old categories go first and the new ticks must come in ascending order.
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    axis->setStartValue(scale.least);
    for (const Tick& tick : scale.ticks)
        axis->append(tick.label, tick.at);
    axis->setRange(scale.least, scale.greatest);
}

// Both ends of the steps' line in each column, in the order they were
// reached, so that a swing stays a swing.
QList<QPointF> envelopePoints(const SumEnvelope& envelope, const AxisScale& vertical)
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(envelope.columns.size()) * 2);
    for (const EnvelopeColumn& column : envelope.columns) {
        const QPointF least(column.leastStep, vertical.map(column.least));
        const QPointF greatest(column.greatestStep, vertical.map(column.greatest));
        // The end with the smaller step goes first, so x never runs backwards: greatest at step 4
        // and least at step 7 gives the greatest, then the least. Where both fall on the same
        // step, one point is enough.
        points.append(column.leastStep <= column.greatestStep ? least : greatest);
        if (column.leastStep != column.greatestStep)
            points.append(column.leastStep <= column.greatestStep ? greatest : least);
    }
    return points;
}

// Writes a file that is not a regular one (a device, a pipe) in place,
// never waiting for a reader; "" or the reason it failed.
QString writeInPlace(const QString& path, const QByteArray& bytes)
{
    // With O_NONBLOCK, opening a pipe nobody reads fails at once instead of hanging the window.
    // There is no O_CREAT, so a target that has vanished in the meantime is an error and not a new
    // file.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const char* at = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    QString reason;
    // One write may take only part of the bytes, so the loop goes on from where it stopped. A
    // signal's interruption is retried; a pipe that is full ends the loop with an error, and what
    // was already written stays written.
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full device.
            reason = QString::fromLocal8Bit(std::strerror(written < 0 ? errno : ENOSPC));
            break;
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    // close can bring up an error of an earlier write; it counts only if no reason is known yet.
    if (::close(fd) != 0 && reason.isEmpty())
        reason = QString::fromLocal8Bit(std::strerror(errno));
    return reason;
}

// A new file beside the old, renamed over it once complete.
QString writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelWriting, so that the text names the failed write and not the
        // cancelling.
        QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // Buffered bytes are flushed here, so a full disk may show only now. Until commit succeeds the
    // old file keeps its contents.
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace

PartialSumsChart::PartialSumsChart(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(std::make_unique<Ui::PartialSumsChart>())
    , sums_(new QLineSeries)
    , limit_(new QLineSeries)
    , axisX_(new QCategoryAxis)
    , axisY_(new QCategoryAxis)
{
    ui->setupUi(this);
    // The view made a chart of its own, which it owns; a chart set in its
    // place would leave that one to nobody.
    chart_ = ui->ChartView->chart();
    // The calculator's window decides when the program ends; this one goes
    // with it.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Closing the window destroys it, and the destructor then stops a calculation still under way.
    // Whoever keeps a pointer to the window has to notice that, as a QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    sums_->setName(QStringLiteral("Suma parcial S(k)"));
    limit_->setName(QStringLiteral("Límite X/(1 - X)"));
    chart_->addSeries(sums_);
    chart_->addSeries(limit_);
    axisX_->setTitleText(QStringLiteral("Exponente k"));
    axisY_->setTitleText(QStringLiteral("Suma parcial S(k)"));
    // A category axis normally centres each label between two limits; on the value, the categories
    // serve as plain ticks.
    for (QCategoryAxis* axis : { axisX_, axisY_ })
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    // A series can be attached only to an axis of the same chart, so this follows addSeries and
    // addAxis.
    for (QLineSeries* series : { sums_, limit_ }) {
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
    }
    chart_->legend()->setAlignment(Qt::AlignBottom);
    ui->ChartView->setRenderHint(QPainter::Antialiasing);
    ui->BtnSaveImage->setEnabled(false);
    ui->BtnCopyImage->setEnabled(false);
    // Comes last because it colours the series, axes and legend set up above.
    applyPalette();
}

PartialSumsChart::~PartialSumsChart() { stopGathering(); }

// Asks the worker to stop and waits until it has. It does nothing before the first showSums, when
// there is no flag, or after take has joined the thread. Relaxed order is enough: the flag guards
// no other data, and join does the synchronising.
void PartialSumsChart::stopGathering()
{
    if (stop_)
        stop_->store(true, std::memory_order_relaxed);
    if (worker_.joinable())
        worker_.join();
}

void PartialSumsChart::showSums(double x, std::uint32_t n, char separator)
{
    // Must come before the new thread is assigned below: assigning over a std::thread that is
    // still joinable ends the program.
    stopGathering();
    x_ = x;
    n_ = n;
    separator_ = separator;
    envelope_.reset();
    // The old worker may have posted its result just before it was stopped. That call is still
    // queued, and its older number makes take drop it.
    const std::uint64_t generation = ++generation_;
    setWindowTitle(
        QStringLiteral("Sumas parciales: X = %1, n = %2").arg(shortestText(x, separator)).arg(n));
    // Set before describe(), which passes this text on while there is no envelope.
    ui->Status->setText(QStringLiteral("Calculando las sumas parciales..."));
    ui->BtnSaveImage->setEnabled(false);
    ui->BtnCopyImage->setEnabled(false);
    sums_->clear();
    limit_->clear();
    describe();

    // Each run gets a flag of its own, held by both the window and the thread.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    stop_ = stop;
    // Joined before this window goes, so `this` outlives the thread; a
    // result posted just before that is dropped with the window's events.
    worker_ = std::thread([this, stop, x, n, generation] {
        std::optional<SumEnvelope> envelope;
        try {
            envelope = sumEnvelope(
                x, n, kChartColumns, [&stop] { return stop->load(std::memory_order_relaxed); });
        } catch (...) {
            // The sum succeeded in the calculator's window, so only the
            // columns' memory can fail here: the window says so below.
        }
        if (stop->load(std::memory_order_relaxed))
            return;
        // Widgets may be touched only on the window's thread, so the result travels there as a
        // queued call.
        QMetaObject::invokeMethod(
            this,
            [this, generation, envelope = std::move(envelope)]() mutable {
                take(generation, std::move(envelope));
            },
            Qt::QueuedConnection);
    });
}

void PartialSumsChart::take(std::uint64_t generation, std::optional<SumEnvelope> envelope)
{
    // A result of an earlier showSums: worker_ already belongs to a newer run and must not be
    // joined here.
    if (generation != generation_)
        return;
    if (worker_.joinable())
        worker_.join();
    envelope_ = std::move(envelope);
    if (!envelope_) {
        ui->Status->setText(QStringLiteral("No se pudieron calcular las sumas parciales."));
        return;
    }
    // The buttons follow draw, so they stay disabled if it throws.
    reportingFailures([this] {
        draw();
        ui->BtnSaveImage->setEnabled(true);
        ui->BtnCopyImage->setEnabled(true);
    });
    emit drawn();
}

void PartialSumsChart::setDecimalSeparator(char separator)
{
    if (separator == separator_)
        return;
    separator_ = separator;
    // The title changes first because describe(), also called by draw, reads it. While the sums
    // are still being gathered nothing needs restarting: take draws with whatever separator_ holds
    // by then.
    setWindowTitle(
        QStringLiteral("Sumas parciales: X = %1, n = %2").arg(shortestText(x_, separator)).arg(n_));
    if (envelope_)
        draw();
    else
        describe();
}

// Needs envelope_ set and at least one column in it. Rebuilds axes, lines and texts from the
// stored members, so it can be called again whenever one of them changes.
void PartialSumsChart::draw()
{
    const SumEnvelope& envelope = *envelope_;
    double least = std::numeric_limits<double>::infinity();
    double greatest = -least;
    for (const EnvelopeColumn& column : envelope.columns) {
        least = std::min(least, column.least);
        greatest = std::max(greatest, column.greatest);
    }
    // Only for |X| < 1 do the sums settle on a limit: X = 0.5 gives 0.5 / 0.5 = 1. It widens the
    // range because the sums may stay short of it, and its line would then fall outside the axis.
    const bool converges = std::fabs(x_) < 1;
    const double limit = x_ / (1 - x_);
    if (converges) {
        least = std::min(least, limit);
        greatest = std::max(greatest, limit);
    }
    const AxisScale vertical
        = verticalScale(least, greatest, envelope.columns.front().least, separator_);
    // For n = 1 the single step is widened to 0.5 to 1.5, and the whole step of 1 puts ticks at 0,
    // 1 and 2.
    setTicks(axisX_, linearScale(1, n_, separator_, true));
    setTicks(axisY_, vertical);
    axisY_->setTitleText(vertical.logarithmic ? QStringLiteral("S(k), escala logarítmica")
                                              : QStringLiteral("Suma parcial S(k)"));
    sums_->replace(envelopePoints(envelope, vertical));
    limit_->clear();
    if (converges) {
        // Two points make the level line. They are mapped with the same scale as the sums, or the
        // two would not be comparable on a logarithmic axis.
        limit_->append(1, vertical.map(limit));
        limit_->append(n_, vertical.map(limit));
    }
    limit_->setVisible(converges);
    chart_->legend()->markers(limit_).value(0)->setVisible(converges);
    // The axes' room was measured for the labels they had before.
    chart_->layout()->invalidate();
    // Lays the chart out now, so that a picture taken right after draw already has the new room.
    chart_->layout()->activate();
    ui->Status->setText(QStringLiteral("Última suma: S(%1) = %2")
                            .arg(n_)
                            .arg(shortestText(envelope.lastSum, separator_)));
    describe();
}

// Puts the chart into words for screen readers. The range given is that of the sums alone, without
// the limit and without the axis' widening to its ticks.
void PartialSumsChart::describe()
{
    ui->ChartView->setAccessibleName(windowTitle());
    QString description;
    if (!envelope_) {
        description = ui->Status->text();
    } else {
        double least = std::numeric_limits<double>::infinity();
        double greatest = -least;
        for (const EnvelopeColumn& column : envelope_->columns) {
            least = std::min(least, column.least);
            greatest = std::max(greatest, column.greatest);
        }
        // arg(n_) fills both places of %1; the call with four texts then fills %2 to %5 in one
        // pass.
        description = QStringLiteral("Eje horizontal: exponente k, de 1 a %1. "
                                     "Eje vertical: %2, de %3 a %4. Última suma: S(%1) = %5.")
                          .arg(n_)
                          .arg(axisY_->titleText(), shortestText(least, separator_),
                              shortestText(greatest, separator_),
                              shortestText(envelope_->lastSum, separator_));
        if (std::fabs(x_) < 1)
            description += QStringLiteral(" Límite X/(1 - X) = %1.")
                               .arg(shortestText(x_ / (1 - x_), separator_));
    }
    // saveImage reads the view's description back for the SVG file.
    ui->ChartView->setAccessibleDescription(description);
    setAccessibleDescription(description);
}

void PartialSumsChart::applyPalette()
{
    const QPalette& colours = palette();
    const QColor text = colours.color(QPalette::WindowText);
    chart_->setBackgroundBrush(colours.window());
    chart_->setBackgroundPen(Qt::NoPen);
    chart_->setPlotAreaBackgroundBrush(colours.base());
    // Qt Charts does not paint the plot area's own background unless told to.
    chart_->setPlotAreaBackgroundVisible(true);
    chart_->legend()->setLabelColor(text);
    for (QCategoryAxis* axis : { axisX_, axisY_ }) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(text);
        axis->setGridLineColor(colours.color(QPalette::Mid));
    }
    sums_->setPen(QPen(colours.color(QPalette::Highlight), 2));
    // The dashes tell the limit from the sums even where the two colours look alike.
    limit_->setPen(QPen(colours.color(QPalette::Link), 1.5, Qt::DashLine));
}

void PartialSumsChart::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        reportingFailures([this] { applyPalette(); });
    QWidget::changeEvent(event);
}

QImage PartialSumsChart::picture() { return ui->ChartView->grab().toImage(); }

// Returns an empty text on success, else the reason. Only the .svg ending, in any case, gives an
// SVG; any other name gets PNG data.
QString PartialSumsChart::saveImage(const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(ui->ChartView->size());
        svg.setViewBox(ui->ChartView->rect());
        svg.setTitle(windowTitle());
        svg.setDescription(ui->ChartView->accessibleDescription());
        // Declared after `svg`, so it is destroyed first; that ends the painting and completes the
        // document in `bytes` before it is written out.
        QPainter painter(&svg);
        ui->ChartView->render(&painter);
    } else if (!picture().save(&buffer, "PNG")) {
        return QStringLiteral("la imagen no se pudo formar");
    }
    const QFileInfo target(path);
    // Renaming a new file over a device or pipe would replace it with a regular file, so those are
    // written in place.
    if (target.exists() && !target.isFile())
        return writeInPlace(path, bytes);
    return writeWhole(path, bytes);
}

void PartialSumsChart::BtnSaveImageClick()
{
    reportingFailures([this] {
        QString filter;
        QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar imagen"),
            QStringLiteral("sumas-parciales.png"),
            QStringLiteral("Imagen PNG (*.png);;Imagen SVG (*.svg)"), &filter);
        // Empty when the dialog was cancelled.
        if (path.isEmpty())
            return;
        // A bare name takes its ending from the chosen filter: "sumas" under the SVG filter
        // becomes "sumas.svg". The ending then decides the format in saveImage.
        if (QFileInfo(path).suffix().isEmpty())
            path += filter.contains(QLatin1String("svg")) ? QStringLiteral(".svg")
                                                          : QStringLiteral(".png");
        const QString reason = saveImage(path);
        // Both texts go into one arg call, so a "%2" inside the path is not taken for a place to
        // fill.
        if (!reason.isEmpty())
            QMessageBox::warning(this, QStringLiteral("Guardar imagen"),
                QStringLiteral("No se pudo guardar la imagen en %1: %2").arg(path, reason));
    });
}

void PartialSumsChart::BtnCopyImageClick()
{
    reportingFailures([this] { QGuiApplication::clipboard()->setImage(picture()); });
}

} // namespace serie::window
