#pragma once

#include <QString>

namespace tabulon {

// Where the API token is looked for, for the messages that tell the person
// how to set one.
inline constexpr char16_t kTokenVariable[] = u"TABULON_API_TOKEN";
inline constexpr char16_t kTokenKeychainService[] = u"Tabulon";
inline constexpr char16_t kTokenKeychainKey[] = u"api_token";

// The API token the site requires: $TABULON_API_TOKEN when set and not
// empty, else the keychain entry. Empty when there is none (a system
// without a keychain service simply has none). Never written anywhere.
QString ReadApiToken(int keychainTimeoutMs = 5000);

// The keychain entry alone; empty when it is missing, the keychain service
// is unavailable, or no answer came within the time.
QString ReadKeychainToken(int timeoutMs);

// A token goes into a header line: anything but printable ASCII would let
// it break the line, so such a token counts as none.
bool IsUsableToken(const QString &token);

} // namespace tabulon
