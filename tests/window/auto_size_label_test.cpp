// AutoSizeLabel fits its one line at each moment it can see a change, and
// keeps its top left corner where it was.
#include "window/auto_size_label.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using serie::window::AutoSizeLabel;

class AutoSizeLabelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void fitsItsText_data();
    void fitsItsText();
};

// The label starts with "..." set through QLabel::setText, as the form
// description sets it, in a box of the design's size; then one change.
void AutoSizeLabelTest::fitsItsText_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");

    QTest::newRow("design text, at the first show") << "show"
                                                    << "...";
    QTest::newRow("longer result, before the call returns") << "setTextAndSize"
                                                            << "F(X) = 1.19846208990821E308";
    QTest::newRow("shorter result, before the call returns") << "setTextAndSize"
                                                             << ".";
    QTest::newRow("larger font") << "font"
                                 << "...";
}

void AutoSizeLabelTest::fitsItsText()
{
    QFETCH(QString, change);
    QFETCH(QString, text);

    QWidget window;
    window.resize(400, 100);
    auto* label = new AutoSizeLabel(&window);
    label->setGeometry(264, 48, 12, 13);
    label->setText(QStringLiteral("..."));
    window.show();
    if (change == QLatin1String("setTextAndSize")) {
        label->setTextAndSize(text);
    } else if (change == QLatin1String("font")) {
        QFont font = label->font();
        font.setPixelSize(40);
        label->setFont(font);
    }

    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), QPoint(264, 48));
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
}

QTEST_MAIN(AutoSizeLabelTest)
#include "auto_size_label_test.moc"
