#pragma once

#include <QStringList>

#include <cstdio>

/// Holds back what the process writes to its standard error while it lives and
/// then passes on every line but those holding one of the expected texts. The
/// embedded server's first start in a new folder complains of the system
/// tables it is about to be given ("Please run mysql_upgrade"); a clerk
/// reading that would think something is broken.
class TStderrFilter
{
public:
    explicit TStderrFilter(QStringList expected);
    ~TStderrFilter();

    TStderrFilter(const TStderrFilter&) = delete;
    TStderrFilter& operator=(const TStderrFilter&) = delete;

private:
    QStringList m_expected;
    std::FILE* m_held = nullptr;
    int m_saved = -1;
};
