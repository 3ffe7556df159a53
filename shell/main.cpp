// svtuner: the tuner window.
#include "shell/TunerApp.h"

int main(int argc, char** argv) {
    return svt::TunerApp::Main(argc, argv);
}
