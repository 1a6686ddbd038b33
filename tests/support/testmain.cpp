#include "testregistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QTest>

#include <memory>

namespace tabulon::test {
std::vector<TestFactory> &registeredTests()
{
    static std::vector<TestFactory> tests;
    return tests;
}
} // namespace tabulon::test

int main(int argc, char **argv)
{
    // A GUI application so that widget and image tests can run; the
    // offscreen platform is set by the test environment.
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    int failed = 0;
    for (const auto &factory : tabulon::test::registeredTests()) {
        std::unique_ptr<QObject> test(factory());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
