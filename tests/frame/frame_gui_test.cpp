// The error box on a real display: what it shows, whom it belongs to, and
// what it leaves behind.
#include "box_watch.h"
#include "core/failure.h"
#include "core/numeric_environment.h"
#include "window/error_box.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>

Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Reports `failure` and returns what the box showed; the box is closed with
// its OK button from a timer, as a user would.
SeenBox reportAndClose(const std::exception_ptr& failure)
{
    SeenBox seen;
    const BoxWatch watch([&seen](QMessageBox* box) { seen = seenBox(box); });
    serie::window::showErrorBox(failure);
    return seen;
}

} // namespace

class FrameGuiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        serie::window::prepareErrorBox(QStringLiteral("Serie"));
        window_ = new QWidget;
        window_->setWindowTitle(QStringLiteral("Form1"));
        auto* layout = new QVBoxLayout(window_);
        first_ = new QLineEdit(window_);
        second_ = new QLineEdit(window_);
        layout->addWidget(first_);
        layout->addWidget(second_);
        QVERIFY(showActive(window_));
    }

    void cleanupTestCase() { delete window_; }

    void errorBox_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("overflow of the sum")
            << std::make_exception_ptr(serie::Failure(serie::FailureKind::FloatingPointOverflow))
            << "Floating point overflow.";
        QTest::newRow("memory exhaustion")
            << std::make_exception_ptr(std::bad_alloc()) << "Out of memory.";
        QTest::newRow("message ending in a parenthesis")
            << std::make_exception_ptr(std::runtime_error("f(x)")) << "f(x)";
    }

    void errorBox()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, text);
        second_->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), second_.data());

        const SeenBox seen = reportAndClose(failure);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.caption, QStringLiteral("Serie"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttonCount, 1);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(seen.modal);
        QCOMPARE(seen.owner, window_.data());
        // What the window system sees: a window transient for the main one
        // (WM_TRANSIENT_FOR on X11, a child toplevel on Wayland).
        QCOMPARE(seen.transientParent, window_->windowHandle());

        // Afterwards the window is active again, with the focus where it was.
        QTRY_COMPARE(QApplication::activeWindow(), window_.data());
        QCOMPARE(QApplication::focusWidget(), second_.data());
    }

    void mouseGrabReleasedFirst()
    {
        first_->grabMouse();
        QCOMPARE(QWidget::mouseGrabber(), first_.data());
        const SeenBox seen = reportAndClose(
            std::make_exception_ptr(serie::Failure(serie::FailureKind::FloatingPointOverflow)));
        QCOMPARE(seen.mouseGrabber, nullptr);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
    }

    void numericEnvironmentRestored()
    {
        // A calculation abandoned with another precision and rounding in force.
        const std::uint16_t otherControlWord = 0x0E7F;
        asm volatile("fldcw %0" : : "m"(otherControlWord));
        QVERIFY(!serie::numericEnvironmentIsEstablished());
        const SeenBox seen = reportAndClose(
            std::make_exception_ptr(serie::Failure(serie::FailureKind::FloatingPointOverflow)));
        QVERIFY(seen.numericEnvironment);
        QVERIFY(serie::numericEnvironmentIsEstablished());
    }

    void ownerlessWhileNoWindowIsActive()
    {
        // While the main window is still hidden (a failing FormCreate), the
        // box stands alone and blocks the whole application.
        window_->hide();
        QTRY_COMPARE(QApplication::activeWindow(), nullptr);
        const SeenBox seen
            = reportAndClose(std::make_exception_ptr(std::runtime_error("Not yet shown")));
        QCOMPARE(seen.text, QStringLiteral("Not yet shown."));
        QCOMPARE(seen.owner, nullptr);
        QCOMPARE(seen.transientParent, nullptr);
        QVERIFY(seen.modal);
        QVERIFY(showActive(window_));
    }

private:
    QPointer<QWidget> window_;
    QPointer<QLineEdit> first_;
    QPointer<QLineEdit> second_;
};

QTEST_MAIN(FrameGuiTest)
#include "frame_gui_test.moc"
