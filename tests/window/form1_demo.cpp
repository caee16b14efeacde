// The window alone, as the program will show it, for screenshots while the
// program itself is not built.
#include "window/Unit1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TForm1 window;
    Form1 = &window;
    window.show();
    return app.exec();
}
