#include <QApplication>

#include "windows/form1.h"
#include "windows/program.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    kestrivo::windows::prepare_application(app);
    kestrivo::windows::Form1 form1;
    form1.show();
    return QApplication::exec();
}
