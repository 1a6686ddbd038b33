#pragma once

#include "site/downloader.h"

namespace tabulon {

// One document could not be had: the site answered it with an error status
// (a missing page, a server fault) or the connection for it failed. Unlike
// the other download errors (a refused token, the site still throttling
// after every retry, a file that cannot be written) it says nothing about
// the requests that follow, so a caller to whom the document is optional
// may go on without it.
class DocumentUnavailable : public DownloadError
{
public:
    // transient: the connection failed or the site had a fault (after the
    // retries); else the site said the document is not there to have.
    explicit DocumentUnavailable(const QString &message, bool transient = false)
        : DownloadError(message), m_transient(transient)
    {
    }
    bool transient() const { return m_transient; }

private:
    bool m_transient;
};

} // namespace tabulon
