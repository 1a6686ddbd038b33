/*
 * Keeps the site's API token in the system keychain, or in a replacement set through
 * SetApiTokenKeychain, while a non-empty TABULON_API_TOKEN environment variable wins on every
 * read. Each keychain call runs one QtKeychain job to its end inside a local event loop that a
 * timer cuts short. Store and clear trim and check the token, and each bumps a counter that a
 * holder of an earlier read compares to learn its copy is stale.
 */
#include "site/token.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tabulon {

namespace {

// Null while no replacement is set, which makes ApiTokenKeychain hand out the static
// SystemKeychain.
TokenKeychain *g_keychain = nullptr;
// Bumped before the keychain is touched, so a write or removal that then fails still makes holders
// read the token again.
int g_changes = 0;

QString service()
{
    return QString::fromUtf16(kTokenKeychainService);
}

QString key()
{
    return QString::fromUtf16(kTokenKeychainKey);
}

QString environmentToken()
{
    return qEnvironmentVariable("TABULON_API_TOKEN").trimmed();
}

// Runs a keychain job to its end, or until the time is up (the keychain
// service may hang). The job deletes itself when it finishes; it may outlive
// this call, so it only ever touches the shared answer.
struct JobAnswer
{
    bool done = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

std::shared_ptr<JobAnswer> runJob(QKeychain::Job *job, int timeoutMs)
{
    auto answer = std::make_shared<JobAnswer>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key());
    QEventLoop loop;
    // The loop is the connection's context, so once the loop is gone when runJob returns, a late
    // finish is dropped and never reaches the destroyed loop.
    QObject::connect(job, &QKeychain::Job::finished, &loop,
                     [answer, &loop](QKeychain::Job *finished) {
                         answer->error = finished->error();
                         answer->errorText = finished->errorString();
                         if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                             answer->text = read->textData().trimmed();
                         answer->done = true;
                         loop.quit();
                     });
    // On timeout the loop quits with done still false, which finished() then reports as no answer.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job that finishes inside start() has already set done, and the loop is then never entered.
    if (!answer->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

bool finished(const JobAnswer &answer, QString *error)
{
    if (!answer.done) {
        if (error)
            *error = u"The system keychain did not answer"_s;
        return false;
    }
    // A missing entry counts as success: read then yields an empty token and removing an absent
    // token succeeds.
    if (answer.error != QKeychain::NoError && answer.error != QKeychain::EntryNotFound) {
        if (error)
            *error = u"The system keychain failed: "_s + answer.errorText;
        return false;
    }
    return true;
}

} // namespace

QString SystemKeychain::read(QString *error)
{
    const auto answer = runJob(new QKeychain::ReadPasswordJob(service()), m_timeoutMs);
    // Text is returned only on NoError; EntryNotFound gives an empty token and leaves error
    // untouched.
    return finished(*answer, error) && answer->error == QKeychain::NoError ? answer->text
                                                                           : QString();
}

bool SystemKeychain::write(const QString &token, QString *error)
{
    auto *job = new QKeychain::WritePasswordJob(service());
    job->setTextData(token);
    return finished(*runJob(job, m_timeoutMs), error);
}

bool SystemKeychain::remove(QString *error)
{
    return finished(*runJob(new QKeychain::DeletePasswordJob(service()), m_timeoutMs), error);
}

TokenKeychain &ApiTokenKeychain()
{
    static SystemKeychain system;
    return g_keychain ? *g_keychain : system;
}

void SetApiTokenKeychain(TokenKeychain *keychain)
{
    g_keychain = keychain;
}

QString ReadApiToken()
{
    const QString fromEnv = environmentToken();
    if (!fromEnv.isEmpty())
        return fromEnv;
    return ApiTokenKeychain().read();
}

TokenSource ApiTokenSource()
{
    if (!environmentToken().isEmpty())
        return TokenSource::Environment;
    // The keychain is actually read here, so this waits on the keychain just as ReadApiToken does.
    return ApiTokenKeychain().read().isEmpty() ? TokenSource::None : TokenSource::Keychain;
}

QString TokenSourceText(TokenSource source)
{
    switch (source) {
    case TokenSource::Environment:
        return u"from the environment variable "_s + QString::fromUtf16(kTokenVariable);
    case TokenSource::Keychain:
        return u"from the keychain (service \""_s + service() + u"\", entry \""_s + key() +
               u"\")"_s;
    case TokenSource::None:
        break;
    }
    return u"none"_s;
}

bool StoreApiToken(const QString &token, QString *error)
{
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) {
        if (error)
            *error = u"No token was given"_s;
        return false;
    }
    if (!IsUsableToken(trimmed)) {
        if (error)
            *error = u"A token holds printable ASCII characters only, without blanks"_s;
        return false;
    }
    ++g_changes;
    return ApiTokenKeychain().write(trimmed, error);
}

bool ClearApiToken(QString *error)
{
    ++g_changes;
    return ApiTokenKeychain().remove(error);
}

int ApiTokenChanges()
{
    return g_changes;
}

bool IsUsableToken(const QString &token)
{
    if (token.isEmpty())
        return false;
    for (const QChar c : token) {
        // Only codes 0x21 to 0x7E pass, so "ab c" is refused for its blank and any control or
        // non-ASCII character is refused too.
        if (c.unicode() <= u' ' || c.unicode() > u'~')
            return false;
    }
    return true;
}

} // namespace tabulon
