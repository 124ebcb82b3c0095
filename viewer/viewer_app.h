#pragma once

#include <QApplication>

#include "vkb_link.h"

// The viewer's application: it binds the library for the program's whole
// run and shows the main dialog; the program ends when that closes.
class CTestKorbuApp : public QApplication {
public:
    CTestKorbuApp(int& argc, char** argv);

    // Runs the main dialog; the program's exit code.
    int InitInstance();

private:
    CVkbLink m_link;
};
