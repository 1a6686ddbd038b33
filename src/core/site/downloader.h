#pragma once

#include <QString>

#include <stdexcept>

namespace tabulon {

// An error of the download engine that ends the current command with its
// message (an HTTP error status, a refused token, a rate limit not lifted).
class DownloadError : public std::runtime_error
{
public:
    explicit DownloadError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Fetches one address into one file. The only way the program reaches the
// network.
class Downloader
{
public:
    virtual ~Downloader() = default;
    // True exactly when the target file exists after the call. deleteFirst
    // removes an existing target before downloading; noCache makes the
    // address unique so no cache in between can answer. In airplane mode
    // nothing is fetched and the result tells whether the file exists.
    // Throws DownloadError for errors that end the command.
    virtual bool GetInetFile(const QString &url, const QString &fileName, bool deleteFirst,
                             bool noCache) = 0;
};

// The downloader of airplane mode: never touches the network.
class OfflineDownloader : public Downloader
{
public:
    bool GetInetFile(const QString &url, const QString &fileName, bool deleteFirst,
                     bool noCache) override;
};

} // namespace tabulon
