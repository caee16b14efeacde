// TForm1, the calculator window. Its controls, their places and texts, the
// tab order and which handler answers which event are the form description
// Unit1.ui; this class adds the five handlers it names (the two buttons'
// clicks, the form's creation, the two result labels' context menus) and the
// window's font.
//
// Handlers never let an exception out: Qt cannot unwind through its own
// frames, so each one runs its work inside serie::window::reportingFailures
// (failure_reporter.h), which shows what it caught in the error box.
#pragma once

#include "core/validation.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TForm1;
}

namespace serie::window {
class PartialSumsChart;
}

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Sets Form1 first, and empties it again when the construction fails.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

signals:
    // Emitted once, when the whole form description is in place; Unit1.ui
    // binds it to FormCreate.
    void created();

public slots:
    // The Calculate command: validates the two inputs, evaluates the series,
    // and writes Label3 and then Label4, or shows the input warning.
    void BtnCalcClick();
    // Puts the initial inputs in place: "0" for X, "1" for n.
    void FormCreate();
    // The Exit command: closes the window.
    void BtnCancelClick();
    // The result labels' context menu: "Copiar" copies the label's whole
    // text, the chart entry opens the chart of the partial sums
    // (copy_menu.h). `position` is the point of the label clicked.
    void Label3ContextPopup(const QPoint& position);
    void Label4ContextPopup(const QPoint& position);
    // The decimal separator of the next commands' texts, '.' until set; the
    // chart's numbers follow it too.
    void setDecimalSeparator(char separator);
    // The chart window while it is open, else nullptr.
    serie::window::PartialSumsChart* chart() const;

private:
    void calculate();
    void warn(serie::InputWarning warning);
    // Opens the chart of the last calculation that succeeded; empty before.
    std::function<void()> chartOpener();

    // The form as Designer made it, with the names the design gives its
    // controls (ui->Edit1 ... ui->BtnCancel). Held, not inherited, so that
    // only this class sees the generated header.
    std::unique_ptr<Ui::TForm1> ui;
    char separator_ = '.';
    // The inputs of the last calculation that succeeded, which the chart
    // shows: while it is open it follows each new one.
    std::optional<serie::ValidInput> charted_;
    QPointer<serie::window::PartialSumsChart> chart_;
};

// The program's one window: set while a TForm1 is being made and for as long
// as it lives.
extern TForm1* Form1;
