#include "window/Unit1.h"

#include "window/failure_reporter.h"
#include "window/form_keyboard.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>

#include <core/regional_settings.h>
#include <core/series.h>

#include <exception>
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

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    setFont(windowFont());
    setupUi(this);
    new FormKeyboard(this);
    emit created();
    // Qt gives the first control in tab order the focus when the window is
    // first activated, but as an activation, which selects nothing; the
    // initial X is to be replaced by the first keystroke.
    Edit1->selectAll();
}

void TForm1::FormCreate()
{
    try {
        Edit1->setText(QStringLiteral("0"));
        Edit2->setText(QStringLiteral("1"));
    } catch (...) {
        serie::window::reportFailure(std::current_exception());
    }
}

void TForm1::BtnCancelClick()
{
    try {
        close();
    } catch (...) {
        serie::window::reportFailure(std::current_exception());
    }
}

void TForm1::BtnCalcClick()
{
    try {
        calculate();
    } catch (...) {
        serie::window::reportFailure(std::current_exception());
    }
}

void TForm1::calculate()
{
    const char separator = serie::decimalSeparator();
    const QByteArray xText = Edit1->text().toUtf8();
    const QByteArray nText = Edit2->text().toUtf8();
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
    Label3->setSeries(std::move(result.series));
    Label4->setText(fromBytes(result.result));
}

void TForm1::warn(serie::InputWarning warning)
{
    const serie::WarningMessage& message = serie::warningMessage(warning);
    QMessageBox box(QMessageBox::Warning, fromBytes(message.caption), fromBytes(message.text),
        QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();

    QLineEdit* edit = message.field == serie::InputField::X ? Edit1 : Edit2;
    edit->setFocus(Qt::OtherFocusReason);
    // What selectAll does, without laying the whole text out again: seconds
    // for a pasted text of megabytes.
    edit->setSelection(0, static_cast<int>(edit->text().size()));
}
