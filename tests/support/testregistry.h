#pragma once

#include <QObject>

#include <functional>
#include <vector>

// Test classes register themselves; the test executable of a folder runs
// every class registered in it.
namespace tabulon::test {

using TestFactory = std::function<QObject *()>;
std::vector<TestFactory> &registeredTests();

struct Registrar
{
    explicit Registrar(TestFactory f) { registeredTests().push_back(std::move(f)); }
};

} // namespace tabulon::test

#define TABULON_TEST(Class)                                                                        \
    static const tabulon::test::Registrar registrar_##Class([] { return new Class; });
