#pragma once

#include <QString>

#include <curl/curl.h>

/// What every network transfer of the program shares: running prepared libcurl
/// transfers without freezing the windows, and saying in Polish why one failed.
/// One object serves the transfers of one operation: a connection made by one
/// transfer is used again by the next one to the same server.
class TCurl
{
public:
    TCurl();
    ~TCurl();
    TCurl(const TCurl&) = delete;
    TCurl& operator=(const TCurl&) = delete;

    /// Runs the transfer to its end. Meanwhile the program's pending events are
    /// handled every few hundredths of a second, so windows stay painted and a
    /// stop button can be pressed (its handler stops the transfer through the
    /// transfer's own callbacks). The transfer's time limits are the caller's.
    CURLcode Perform(CURL* easy);

    /// The kind of failure, in Polish, lower case ("przekroczony czas oczekiwania").
    static QString ErrorText(CURLcode code);

private:
    CURLM* m_multi = nullptr;
};
