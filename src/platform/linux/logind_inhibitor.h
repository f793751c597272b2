#ifndef LOGIND_INHIBITOR_H
#define LOGIND_INHIBITOR_H

#include <QDBusUnixFileDescriptor>
#include <QString>

// Keeps the machine from sleeping, shutting down or acting on its lid while a converter is
// being updated: a block inhibitor of the login manager on the system bus, held as long as the
// file descriptor it hands out is open. Without a login manager (containers, a machine
// without one) nothing is held and the update goes on.
class CLogindInhibitor
{
public:
    static constexpr const char* kWhat = "sleep:shutdown:idle:handle-lid-switch";
    static constexpr const char* kMode = "block";

    CLogindInhibitor() = default;
    ~CLogindInhibitor() { Release(); }
    CLogindInhibitor(const CLogindInhibitor&) = delete;
    CLogindInhibitor& operator=(const CLogindInhibitor&) = delete;

    // who: the program; why: the converter being updated. False with the reason when the
    // login manager cannot be reached or refuses.
    bool Acquire(const QString& who, const QString& why, QString* error);
    // Closes the descriptor; the login manager drops the inhibitor when it sees it closed.
    void Release();
    bool IsHeld() const { return mFd.isValid(); }

private:
    QDBusUnixFileDescriptor mFd;
};

#endif
