#ifndef VERSION_H
#define VERSION_H

#include <QString>

// A two-part version as modules report it and release files list it: two bytes, major first.
class CVersion
{
public:
    CVersion()
        : major{0},
          minor{0}
    {}
    CVersion(unsigned char maj, unsigned char min)
        : major{maj},
          minor{min}
    {}

    void SetVersion(QString text);
    QString GetVersionStr() const;

    // 0.0 is what a file yields for a missing version, 255.255 what an erased module reports.
    bool IsNone() const { return (major == 0 && minor == 0) || (major == 255 && minor == 255); }
    unsigned short Rank() const { return static_cast<unsigned short>(major * 256 + minor); }
    bool operator==(const CVersion& other) const { return major == other.major && minor == other.minor; }
    bool operator!=(const CVersion& other) const { return !(*this == other); }

    static const CVersion _nullVersion;

    unsigned char major;
    unsigned char minor;
};

#endif
