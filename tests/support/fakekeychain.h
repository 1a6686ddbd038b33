#pragma once

#include "site/token.h"

#include <optional>

namespace tabulon::test {

// A keychain in memory, put in place of the system's for its lifetime, so
// that no test needs a desktop keyring. `failing` makes every call fail as a
// locked keychain would.
class FakeKeychain : public TokenKeychain
{
public:
    FakeKeychain() { SetApiTokenKeychain(this); }
    ~FakeKeychain() override { SetApiTokenKeychain(nullptr); }
    FakeKeychain(const FakeKeychain &) = delete;
    FakeKeychain &operator=(const FakeKeychain &) = delete;

    QString read(QString *error = nullptr) override
    {
        if (failing)
            return fail(error), QString();
        return stored.value_or(QString());
    }
    bool write(const QString &token, QString *error = nullptr) override
    {
        if (failing)
            return fail(error);
        stored = token;
        return true;
    }
    bool remove(QString *error = nullptr) override
    {
        if (failing)
            return fail(error);
        stored.reset();
        return true;
    }

    std::optional<QString> stored;
    bool failing = false;

private:
    static bool fail(QString *error)
    {
        if (error)
            *error = QStringLiteral("The keychain is locked");
        return false;
    }
};

} // namespace tabulon::test
