#pragma once

#include "site/token.h"

#include <QByteArray>

#include <optional>

namespace tabulon::test {

// A keychain in memory, put in place of the system's for its lifetime, so
// that no test needs a desktop keyring; the token variable of the
// environment is set aside meanwhile, so the keychain is what counts.
// `failing` makes every call fail as a locked keychain would.
class FakeKeychain : public TokenKeychain
{
public:
    FakeKeychain() : m_variable(qgetenv("TABULON_API_TOKEN"))
    {
        qunsetenv("TABULON_API_TOKEN");
        SetApiTokenKeychain(this);
    }
    ~FakeKeychain() override
    {
        SetApiTokenKeychain(nullptr);
        if (m_variable.isNull())
            qunsetenv("TABULON_API_TOKEN");
        else
            qputenv("TABULON_API_TOKEN", m_variable);
    }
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
    QByteArray m_variable;
    static bool fail(QString *error)
    {
        if (error)
            *error = QStringLiteral("The keychain is locked");
        return false;
    }
};

} // namespace tabulon::test
