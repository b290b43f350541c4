#pragma once
// The one Qt application the benchmarks that decode or paint share: Qt allows
// only one per process, and `make bench` runs them all in one.
#include <QGuiApplication>

namespace skidpelt::test {

inline QGuiApplication& benchApp() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "skidpelt-bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication a(argc, argv);
    return a;
}

}  // namespace skidpelt::test
