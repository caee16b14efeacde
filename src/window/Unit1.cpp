#include "window/Unit1.h"

#include "window/box_frame.h"
#include "window/chart/partial_sums_chart.h"
#include "window/copy_menu.h"
#include "window/failure_reporter.h"
#include "window/form_keyboard.h"

#include "ui_Unit1.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>

#include "core/series.h"

#include <string_view>
#include <variant>

TForm1* Form1 = nullptr;

namespace {

QString fromBytes(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string_view bytesOf(const QByteArray& text)
{
    return { text.constData(), static_cast<std::size_t>(text.size()) };
}

// The window's font is given in pixels: 11 pixels high at 96 dpi. Designer
// forms store fonts only in points, so it is set here. A pixel size is in
// Qt's device-independent pixels, so it grows with the screen's scale factor
// exactly like every position and size of the form.
QFont windowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    // Where Tahoma is not installed this picks the system's sans font.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// A calculation with a large n takes a while, and the event loop does not
// run meanwhile, so the pointer says so.
class BusyCursor {
public:
    BusyCursor()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Qt's Wayland client sends its queued requests when the event loop
        // wakes; without this the compositor would learn of the busy pointer
        // only once some input arrived during the calculation.
        if (QGuiApplication::platformName() == QLatin1String("wayland"))
            emit QAbstractEventDispatcher::instance()->awake();
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// Form1 names the window from the first line of its construction on, since
// FormCreate and the error box may look for it; a construction that fails
// leaves it empty again.
TForm1::TForm1(QWidget* parent)
try : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
    Form1 = this;
    setFont(windowFont());
    ui->setupUi(this);
    new serie::window::FormKeyboard(this);
    emit created();
    // Qt gives the first control in tab order the focus when the window is
    // first activated, but as an activation, which selects nothing; the
    // initial X is to be replaced by the first keystroke.
    ui->Edit1->selectAll();
} catch (...) {
    Form1 = nullptr;
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate()
{
    serie::window::reportingFailures([this] {
        ui->Edit1->setText(QStringLiteral("0"));
        ui->Edit2->setText(QStringLiteral("1"));
    });
}

void TForm1::BtnCancelClick()
{
    serie::window::reportingFailures([this] { close(); });
}

void TForm1::Label3ContextPopup(const QPoint& position)
{
    serie::window::SeriesLabel* label = ui->Label3;
    serie::window::showCopyMenu(
        label, position, label->text().size(),
        [label] { return new serie::window::SeriesMimeData(label->series()); }, chartOpener());
}

void TForm1::Label4ContextPopup(const QPoint& position)
{
    QLabel* label = ui->Label4;
    serie::window::showCopyMenu(
        label, position, std::size_t(label->text().size()),
        [label] {
            auto* data = new QMimeData;
            data->setText(label->text());
            return data;
        },
        chartOpener());
}

std::function<void()> TForm1::chartOpener()
{
    if (!charted_)
        return {};
    return [this] {
        serie::window::reportingFailures([this] {
            if (chart_ == nullptr) {
                chart_ = new serie::window::PartialSumsChart(this);
                // The desktop's font, not the calculator's fixed 11 pixels:
                // the chart's layout is free to follow it.
                chart_->setFont(QApplication::font());
            }
            chart_->showSums(charted_->x, charted_->n, separator_);
            chart_->show();
            chart_->raise();
            chart_->activateWindow();
        });
    };
}

serie::window::PartialSumsChart* TForm1::chart() const { return chart_; }

void TForm1::setDecimalSeparator(char separator)
{
    separator_ = separator;
    if (chart_ != nullptr)
        chart_->setDecimalSeparator(separator);
}

void TForm1::BtnCalcClick()
{
    serie::window::reportingFailures([this] { calculate(); });
}

void TForm1::calculate()
{
    const char separator = separator_;
    const QByteArray xText = ui->Edit1->text().toUtf8();
    const QByteArray nText = ui->Edit2->text().toUtf8();
    const serie::Validation validation
        = serie::validateInput(bytesOf(xText), bytesOf(nText), separator);
    if (const auto* warning = std::get_if<serie::InputWarning>(&validation)) {
        warn(*warning);
        return;
    }
    const serie::ValidInput input = std::get<serie::ValidInput>(validation);

    serie::SeriesResult result;
    {
        BusyCursor busy;
        result = serie::evaluateSeries(input.x, input.n, separator);
    }
    // Only a finished calculation reaches the labels, series first.
    ui->Label3->setSeries(std::move(result.series));
    ui->Label4->setTextAndSize(fromBytes(result.result));
    charted_ = input;
    if (chart_ != nullptr)
        chart_->showSums(input.x, input.n, separator);
}

void TForm1::warn(serie::InputWarning warning)
{
    const serie::WarningMessage& message = serie::warningMessage(warning);
    QMessageBox box(QMessageBox::Warning, fromBytes(message.caption), fromBytes(message.text),
        QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    serie::window::frameAsDialog(box);
    box.exec();

    QLineEdit* edit = message.field == serie::InputField::X ? ui->Edit1 : ui->Edit2;
    edit->setFocus(Qt::OtherFocusReason);
    // What selectAll does, without laying the whole text out again: seconds
    // for a pasted text of megabytes.
    edit->setSelection(0, static_cast<int>(edit->text().size()));
}
