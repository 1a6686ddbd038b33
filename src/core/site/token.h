#pragma once

#include <QString>

namespace tabulon {

// Where the API token is looked for, for the messages that tell the person
// how to set one.
inline constexpr char16_t kTokenVariable[] = u"TABULON_API_TOKEN";
inline constexpr char16_t kTokenKeychainService[] = u"Tabulon";
inline constexpr char16_t kTokenKeychainKey[] = u"api_token";

// Where the token is kept between runs: the system keychain, or a stand-in
// put in its place (a test's, where the system has no keychain service).
class TokenKeychain
{
public:
    virtual ~TokenKeychain() = default;
    // The stored token; empty when there is none or the keychain cannot be
    // reached (error then says why, when given).
    virtual QString read(QString *error = nullptr) = 0;
    virtual bool write(const QString &token, QString *error = nullptr) = 0;
    // Removing a token that is not there succeeds.
    virtual bool remove(QString *error = nullptr) = 0;
};

// The keychain every token operation uses: the system's unless one was put
// in its place; nullptr puts the system's back. The caller keeps the
// stand-in alive while it is in use.
TokenKeychain &ApiTokenKeychain();
void SetApiTokenKeychain(TokenKeychain *keychain);

// The system keychain through QtKeychain; an answer that takes longer than
// the time counts as none.
class SystemKeychain : public TokenKeychain
{
public:
    explicit SystemKeychain(int timeoutMs = 5000) : m_timeoutMs(timeoutMs) {}
    QString read(QString *error = nullptr) override;
    bool write(const QString &token, QString *error = nullptr) override;
    bool remove(QString *error = nullptr) override;

private:
    int m_timeoutMs;
};

// The API token the site requires: $TABULON_API_TOKEN when set and not
// empty, else the keychain entry. Empty when there is none (a system
// without a keychain service simply has none). Never written anywhere.
QString ReadApiToken();

// Where ReadApiToken would take the token from, without reading it out.
enum class TokenSource { Environment, Keychain, None };
TokenSource ApiTokenSource();
// "from the environment variable TABULON_API_TOKEN", "from the keychain
// (service "Tabulon", entry "api_token")" or "none".
QString TokenSourceText(TokenSource source);

// Stores a token in the keychain after trimming it; refuses an empty one
// and one that is not printable ASCII (it goes into a header line). False,
// with the reason, when refused or the keychain failed.
bool StoreApiToken(const QString &token, QString *error = nullptr);
// Removes the token from the keychain.
bool ClearApiToken(QString *error = nullptr);
// Counts the changes made by StoreApiToken and ClearApiToken, so that a
// download engine that keeps the token it read knows to read it again.
int ApiTokenChanges();

// A token goes into a header line: anything but printable ASCII would let
// it break the line, so such a token counts as none.
bool IsUsableToken(const QString &token);

} // namespace tabulon
