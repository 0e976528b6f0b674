#pragma once

#include <QString>

/// Settings of the installation that must not live in the code: the shared
/// server account and the key text of stored passwords. They are read from
/// "brenviks.conf" beside the program (or the file set with setFileName).
class TAppDefaults
{
public:
    static TAppDefaults& instance();

    void setFileName(const QString& fileName);
    QString fileName() const;

    /// Throws TError when the settings file or the key is missing.
    QString passwordKeyText() const;
    QString serverUser() const;
    QString serverPassword() const;
    /// The maker's web page ([program] website); a fixed address when not set.
    QString makerWebPage() const;

private:
    QString value(const QString& key) const;

    QString m_fileName;
};
