// Drives the calculator window as its user does, as often as a test likes:
// puts the inputs in the edit boxes, clicks "Calcular", and notes every box
// the command opened.
//
// A box is closed as soon as its own event loop runs, not after a polling
// timer's next tick, so that thousands of calculations take seconds; yet each
// box goes the whole way the program takes it: built, shown modal, its loop
// entered, OK clicked, the focus given back.
#pragma once

#include "box_watch.h"

#include <QList>
#include <QObject>
#include <QString>

class QLineEdit;
class QPushButton;
class TForm1;

class CalculatorDriver : public QObject {
    Q_OBJECT

public:
    // Watches every box the application shows from now on.
    explicit CalculatorDriver(TForm1* form);
    ~CalculatorDriver() override;

    QLineEdit* edit1() const { return edit1_; }
    QLineEdit* edit2() const { return edit2_; }

    // Sets both texts, then clicks; returns the boxes closed meanwhile.
    QList<SeenBox> calculate(const QString& x, const QString& n);
    QList<SeenBox> click();

    QString label3() const;
    QString label4() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1* form_;
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    QPushButton* calculateButton_;
    QList<SeenBox> closed_;
};

// Runs a Qt Test object inside the frame's application object, with the
// frame's error box as the window's failure reporter, as the program runs;
// the frame's settings are read from a private folder.
int runInFrame(QObject* test, int argc, char* argv[]);
