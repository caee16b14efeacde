// The real program (frame and calculator window) with a way to look at it:
// once shown it calculates X = 25, n = 3 (whatever the separator), puts the
// focus in Edit1 with "2" selected, and from then on answers each line
// "look" on standard input with one line on standard output of what a person
// sees, from the pixels the widgets paint and from the palette they paint
// with:
//
//   look window=L label=R series=R result=R edit=R button=R warning=R menu=R
//        palette=R,R,R,R,R palettes=N focus=NAME selection=START,LENGTH texts=T
//
// L is the mean relative luminance (0 black to 1 white) of the whole window;
// each R is the contrast ratio (WCAG, 1 to 21) of the text to its
// background: for a widget, the pixel that stands out most from its
// commonest colour (its background); for the palette, the window's, view's,
// button's, selection's and tool tips' pairs. N counts the palettes handed
// to the window since it was made. The warning is the program's
// own natural warning (n = 0), the menu the series' Copiar menu; both are
// closed again, and the focus, the selection and every text put back.
// "texts" joins the four labels' and two boxes' texts with "|".
#include "frame/frame_application.h"
#include "frame/main_block.h"
#include "window/Unit1.h"
#include "window/series_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

double luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel))
        + 0.0722 * linear(qBlue(pixel));
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double contrast(const QColor& a, const QColor& b)
{
    return contrast(luminance(a.rgb()), luminance(b.rgb()));
}

QImage imageOf(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

double meanLuminance(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += luminance(image.pixel(x, y));
    }
    return sum / std::max(1, image.width() * image.height());
}

// How far the text stands out: the pixel of the highest contrast to the
// picture's commonest colour.
double textContrast(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    if (counts.empty())
        return 1;
    QRgb background = counts.begin()->first;
    for (const auto& [pixel, count] : counts) {
        if (count > counts[background])
            background = pixel;
    }
    double best = 1;
    for (const auto& [pixel, count] : counts)
        best = std::max(best, contrast(luminance(pixel), luminance(background)));
    return best;
}

QString number(double value) { return QString::number(value, 'f', 3); }

class Looker : public QObject {
public:
    explicit Looker(TForm1* form)
        : form_(form)
    {
        form_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange)
            ++palettes_;
        return false;
    }

public:
    void prepare()
    {
        edit("Edit1")->setText(QStringLiteral("25"));
        edit("Edit2")->setText(QStringLiteral("3"));
        form_->BtnCalcClick();
        edit("Edit1")->setFocus(Qt::OtherFocusReason);
        edit("Edit1")->setSelection(0, 1);
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(input, &QSocketNotifier::activated, this, &Looker::readCommand);
        say(QStringLiteral("ready"));
    }

private:
    QLineEdit* edit(const char* name) const
    {
        return form_->findChild<QLineEdit*>(QLatin1String(name));
    }
    QWidget* child(const char* name) const
    {
        return form_->findChild<QWidget*>(QLatin1String(name));
    }
    QImage part(const char* name) const { return imageOf(form_->grab(child(name)->geometry())); }

    void readCommand()
    {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QApplication::quit();
            return;
        }
        if (QByteArray(buffer, int(got)).contains("look"))
            look();
    }

    QString state() const
    {
        QWidget* focus = form_->focusWidget();
        QLineEdit* box = qobject_cast<QLineEdit*>(focus);
        QStringList texts;
        const std::string_view series
            = form_->findChild<serie::window::SeriesLabel*>(QStringLiteral("Label3"))->text();
        texts << form_->findChild<QLabel*>(QStringLiteral("Label1"))->text()
              << form_->findChild<QLabel*>(QStringLiteral("Label2"))->text()
              << QString::fromUtf8(series.data(), qsizetype(series.size()))
              << form_->findChild<QLabel*>(QStringLiteral("Label4"))->text();
        texts << edit("Edit1")->text() << edit("Edit2")->text();
        return QStringLiteral("focus=%1 selection=%2,%3 texts=%4")
            .arg(focus != nullptr ? focus->objectName() : QStringLiteral("none"))
            .arg(box != nullptr ? box->selectionStart() : -1)
            .arg(box != nullptr ? box->selectedText().size() : 0)
            .arg(texts.join(QLatin1Char('|')).replace(QLatin1Char(' '), QLatin1Char('_')));
    }

    // The program's natural warning, looked at while it is open and closed.
    double warningContrast()
    {
        double seen = 1;
        QTimer::singleShot(0, this, [&seen] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = textContrast(imageOf(box->grab()));
                box->button(QMessageBox::Ok)->click();
            }
        });
        QLineEdit* n = edit("Edit2");
        const QString before = n->text();
        n->setText(QStringLiteral("0"));
        form_->BtnCalcClick();
        n->setText(before);
        return seen;
    }

    double menuContrast()
    {
        form_->Label3ContextPopup(QPoint(4, 4));
        auto* menu = child("Label3")->findChild<QMenu*>();
        if (menu == nullptr)
            return 1;
        const double seen = textContrast(imageOf(menu->grab()));
        menu->close();
        return seen;
    }

    void look()
    {
        const QString before = state();
        QLineEdit* focused = qobject_cast<QLineEdit*>(form_->focusWidget());
        const int start = focused != nullptr ? focused->selectionStart() : -1;
        const int length = focused != nullptr ? int(focused->selectedText().size()) : 0;

        const QPalette palette = edit("Edit1")->palette();
        const auto pair = [&palette](QPalette::ColorRole background, QPalette::ColorRole text) {
            return number(contrast(palette.color(QPalette::Active, background),
                palette.color(QPalette::Active, text)));
        };
        QString line
            = QStringLiteral("look window=%1 label=%2 series=%3 result=%4 edit=%5 button=%6")
                  .arg(number(meanLuminance(imageOf(form_->grab()))),
                      number(textContrast(part("Label1"))), number(textContrast(part("Label3"))),
                      number(textContrast(part("Label4"))), number(textContrast(part("Edit1"))),
                      number(textContrast(part("BtnCalc"))));
        line += QStringLiteral(" warning=%1 menu=%2")
                    .arg(number(warningContrast()), number(menuContrast()));
        line += QStringLiteral(" palette=%1,%2,%3,%4,%5")
                    .arg(pair(QPalette::Window, QPalette::WindowText),
                        pair(QPalette::Base, QPalette::Text),
                        pair(QPalette::Button, QPalette::ButtonText),
                        pair(QPalette::Highlight, QPalette::HighlightedText),
                        pair(QPalette::ToolTipBase, QPalette::ToolTipText));
        line += QStringLiteral(" palettes=%1").arg(palettes_);
        // What the warning moved is put back as it was before the look.
        if (focused != nullptr) {
            focused->setFocus(Qt::OtherFocusReason);
            focused->setSelection(start, length);
        }
        say(line + QLatin1Char(' ') + before);
    }

    TForm1* form_;
    int palettes_ = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    return serie::frame::runMainBlock(argc, argv, [](serie::frame::FrameApplication& frame) {
        auto* window = new TForm1;
        frame.handDecimalSeparatorTo(window);
        auto* looker = new Looker(window);
        looker->setParent(window);
        QTimer::singleShot(0, looker, &Looker::prepare);
        return window;
    });
}
