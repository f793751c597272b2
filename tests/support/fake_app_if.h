#ifndef FAKE_APP_IF_H
#define FAKE_APP_IF_H

#include <functional>

#include <QString>

#include "app_if.h"
#include "serial_if.h"

// Application services for tests: the real reader factories, a settable resource path,
// run mode and serial interface, and counted notices.
class FakeAppIF : public CAppIF
{
public:
    // The resource path defaults to the build's copy of the release data.
    FakeAppIF();
    explicit FakeAppIF(const QString& resourcePath);

    void ChangeModuleType() override;
    void NewConnection() override;
    void DisConnection() override;
    bool IsManufacturingMode() const override { return mRunMode > 1; }
    bool IsDevelopmentMode() const override { return mRunMode > 2; }
    CModuleTypeXMLIF* GetModuleTypeXMLObject() const override;
    CAssembliesXMLIF* GetAssembliesXMLObject() const override;
    CSerialIF& GetSerialIF() const override;
    QString GetResourcePath() const override { return mResourcePath; }
    QString GetFont() const override { return QString(); }
    QString GetAppLevelCustomStyle() const override { return QString(); }
    QString GetDeviceUICustomStyle() const override { return QString(); }

    void SetResourcePath(const QString& path) { mResourcePath = path; }
    // 0 user, 2 manufacturing, 3 developer; independent of sUserRunMode.
    void SetRunMode(int mode) { mRunMode = mode; }
    void SetSerialIF(CSerialIF* serial) { mSerial = serial; }

    int mChangeModuleTypeCount = 0;
    int mNewConnectionCount = 0;
    int mDisConnectionCount = 0;
    // Run inside ChangeModuleType, e.g. to replace and attach a configuration block as the
    // main window does.
    std::function<void()> mOnChangeModuleType;
    std::function<void()> mOnNewConnection;

private:
    // Answers nothing; stands in when a test sets no serial interface.
    class NullSerialIF : public CSerialIF
    {
    public:
        void QuerySerialPorts() override {}
        bool OpenSerialPort(int) override { return false; }
        int CloseSerialPort() override { return 0; }
        bool IsOpen() const override { return false; }
        int GetSerialPortCount() const override { return 0; }
        int StreamIn(unsigned char*, unsigned int) override { return 0; }
        int StreamOut(const unsigned char*, unsigned int) override { return 0; }
        int FlushInput() override { return 0; }
    };

    QString mResourcePath;
    int mRunMode = 0;
    CSerialIF* mSerial = nullptr;
    mutable NullSerialIF mNullSerial;
};

#endif
