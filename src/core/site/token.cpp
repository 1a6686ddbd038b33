#include "site/token.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace tabulon {

QString ReadApiToken(int keychainTimeoutMs)
{
    const QString fromEnv = qEnvironmentVariable("TABULON_API_TOKEN").trimmed();
    if (!fromEnv.isEmpty())
        return fromEnv;
    return ReadKeychainToken(keychainTimeoutMs);
}

QString ReadKeychainToken(int timeoutMs)
{
    struct Answer
    {
        bool done = false;
        QString token;
    };
    auto answer = std::make_shared<Answer>();
    // The job deletes itself when it finishes; it may outlive this call when
    // the keychain is slow, so it only ever touches the shared answer.
    auto *job = new QKeychain::ReadPasswordJob(QString::fromUtf16(kTokenKeychainService));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(QString::fromUtf16(kTokenKeychainKey));

    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop,
                     [answer, &loop](QKeychain::Job *finished) {
                         auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
                         if (read->error() == QKeychain::NoError)
                             answer->token = read->textData().trimmed();
                         answer->done = true;
                         loop.quit();
                     });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!answer->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer->token;
}

bool IsUsableToken(const QString &token)
{
    if (token.isEmpty())
        return false;
    for (const QChar c : token) {
        if (c.unicode() <= u' ' || c.unicode() > u'~')
            return false;
    }
    return true;
}

} // namespace tabulon
