#pragma once
// The one Qt application the benchmarks that decode or paint share: Qt allows
// only one per process, and `make bench` runs them all in one.
#include <QGuiApplication>

namespace skidpelt::test {

namespace detail {
inline QGuiApplication* app = nullptr;
}

inline QGuiApplication& benchApp() {
    if (!detail::app) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "skidpelt-bench";
        static char* argv[] = {name, nullptr};
        detail::app = new QGuiApplication(argc, argv);
    }
    return *detail::app;
}

// Before main returns: left to the static destructors, the application would
// go after Qt's own caches (its font cache among them) and take the process
// down with it.
inline void endBenchApp() {
    delete detail::app;
    detail::app = nullptr;
}

}  // namespace skidpelt::test
