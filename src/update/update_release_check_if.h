#ifndef UPDATE_RELEASE_CHECK_IF_H
#define UPDATE_RELEASE_CHECK_IF_H

#include <QString>

class CAssembly;

// Checks, before anything is written to the module, that every file of the chosen release can
// be written as the release shipped it. Run in the update's checking stage.
class CUpdateReleaseCheckIF
{
public:
    virtual ~CUpdateReleaseCheckIF() {}
    // 0 when every file of the assembly may be sent; else a non-zero code and, in *message,
    // the file and the reason in the user's words.
    virtual int CheckRelease(const CAssembly& assembly, const QString& resourcePath, QString* message) = 0;
};

#endif
