// Paints MAINICON, the 32 x 32 application icon, with the same shapes as
// io.github.serie.Serie.svg (whose renderers differ too much at this size to
// produce the small picture from it). Run once after changing the design:
//
//   g++ -std=c++20 -fPIC draw_icon.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_icon
//   QT_QPA_PLATFORM=offscreen /tmp/draw_icon io.github.serie.Serie.png
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient key(0, 0, 0, 32);
    key.setColorAt(0, QColor(0x4a, 0x8b, 0xe0));
    key.setColorAt(1, QColor(0x1d, 0x4d, 0x9e));
    painter.setPen(QPen(QColor(0x14, 0x3a, 0x7a), 1));
    painter.setBrush(key);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);

    QPainterPath sigma;
    sigma.moveTo(21.5, 7.5);
    sigma.lineTo(8.5, 7.5);
    sigma.lineTo(15, 16);
    sigma.lineTo(8.5, 24.5);
    sigma.lineTo(21.5, 24.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(sigma);

    painter.setPen(QPen(QColor(0xff, 0xb0, 0x2e), 1.8, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(22.5, 6), QPointF(26.5, 6));
    painter.drawLine(QPointF(24.5, 4), QPointF(24.5, 8));
    painter.end();
    return icon.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
