#ifndef TEST_ENV_H
#define TEST_ENV_H

#include <QByteArray>
#include <QString>

// Where the build placed what a test needs; ctest sets these for every test.
inline QString TestEnv(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

inline QString ResourceDir()
{
    return TestEnv("CALVANE_RESOURCE_DIR");
}
inline QString BinDir()
{
    return TestEnv("CALVANE_BIN_DIR");
}
inline QString FixturesDir()
{
    return TestEnv("CALVANE_FIXTURES");
}

#endif
