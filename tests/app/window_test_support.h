#ifndef WINDOW_TEST_SUPPORT_H
#define WINDOW_TEST_SUPPORT_H

// Shared by the window tests: a private preferences store, a log of the status line and the
// update message, a window whose dialogs are answered by the test, and waiting for a discovery
// pass.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "app_if.h"
#include "cmd_engine.h"
#include "mainwindow.h"
#include "private_state.h"
#include "sim_serial_if.h"

// Every "status: " and "update: " line the window echoes to the log (its status line and its
// update message label), in the order it showed them.
class EchoLog
{
public:
    // QTest may put its own handler back between test functions, so this is repeated by Clear.
    static void Install()
    {
        const QtMessageHandler previous = qInstallMessageHandler(&EchoLog::Handler);
        if (previous != &EchoLog::Handler)
            sPrevious = previous;
    }
    static void Clear()
    {
        Install();
        QMutexLocker lock(&Mutex());
        Store().clear();
    }
    static QStringList Lines()
    {
        QMutexLocker lock(&Mutex());
        return Store();
    }
    // The texts of one kind ("update" or "status"), without the prefix.
    static QStringList Of(const QString& kind)
    {
        QStringList texts;
        const QString prefix = kind + ": ";
        for (const QString& line : Lines())
            if (line.startsWith(prefix))
                texts.append(line.mid(prefix.size()));
        return texts;
    }

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtInfoMsg && (message.startsWith("status: ") || message.startsWith("update: "))) {
            QMutexLocker lock(&Mutex());
            Store().append(message);
            return;
        }
        if (sPrevious)
            sPrevious(type, context, message);
    }
    static QStringList& Store()
    {
        static QStringList lines;
        return lines;
    }
    static QMutex& Mutex()
    {
        static QMutex mutex;
        return mutex;
    }
    static inline QtMessageHandler sPrevious = nullptr;
};

// Every line the window posts on its status line, in order.
class StatusLog : public EchoLog
{
public:
    static QStringList Lines() { return Of("status"); }
    static int Count(const QString& line) { return Lines().count(line); }
};

// A serial link that holds a discovery pass at its first port until the test lets it go (or
// the pass is asked to stop), so that a test can act while the pass is certainly running.
class HeldSerialIF : public CSerialIF
{
public:
    explicit HeldSerialIF(CSerialIF& inner)
        : mInner(inner)
    {}
    std::atomic<int> opens{0};

    void Release() { mReleased = true; }

    void QuerySerialPorts() override { mInner.QuerySerialPorts(); }
    bool OpenSerialPort(int index) override
    {
        ++opens;
        while (!mReleased && !QThread::currentThread()->isInterruptionRequested())
            QThread::msleep(2);
        return mInner.OpenSerialPort(index);
    }
    int CloseSerialPort() override { return mInner.CloseSerialPort(); }
    bool IsOpen() const override { return mInner.IsOpen(); }
    int GetSerialPortCount() const override { return mInner.GetSerialPortCount(); }
    int StreamIn(unsigned char* buffer, unsigned int count) override { return mInner.StreamIn(buffer, count); }
    int StreamOut(const unsigned char* buffer, unsigned int count) override { return mInner.StreamOut(buffer, count); }
    int FlushInput() override { return mInner.FlushInput(); }

private:
    CSerialIF& mInner;
    std::atomic<bool> mReleased{false};
};

// Sets the program-wide run mode for one test and puts it back afterwards.
class RunModeScope
{
public:
    explicit RunModeScope(int mode)
        : mSaved(sUserRunMode)
    {
        sUserRunMode = mode;
    }
    ~RunModeScope() { sUserRunMode = mSaved; }

private:
    int mSaved;
};

// The window with its dialogs answered by the test.
class TestWindow : public MainWindow
{
public:
    explicit TestWindow(CSerialIF* serialOverride = nullptr, QWidget* parent = nullptr)
        : MainWindow((PrivateStateHome(), serialOverride), parent)
    {}
    using MainWindow::SetIntervals;

    QString saveAnswer;
    QString openAnswer;
    QString proposedSavePath;
    QStringList warnings;
    int aboutShown = 0;
    bool revertAnswer = true;
    QStringList revertQuestions;

protected:
    QString AskSaveFileName(const QString& proposedPath) override
    {
        proposedSavePath = proposedPath;
        return saveAnswer;
    }
    QString AskOpenFileName() override { return openAnswer; }
    void ShowFileWarning(const QString& text) override { warnings.append(text); }
    void ShowAboutBox() override { ++aboutShown; }
    bool AskRevertConfirmation(const QString& text) override
    {
        revertQuestions.append(text);
        return revertAnswer;
    }
};

// Waits until the running discovery pass has finished and its result has reached the window.
inline bool WaitForDiscovery(MainWindow& window, int timeoutMs = 15000)
{
    if (!QTest::qWaitFor([&] { return !window.GetDiscoverThread().isRunning(); }, timeoutMs))
        return false;
    // isRunning() turns false just before finished() is emitted; wait() returns after it, so
    // that the result and finished() are both queued to the window by now.
    window.GetDiscoverThread().wait();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return true;
}

// One window for every row of a table whose rows need no window of their own (they read or poke
// it, or change its converters and refresh): building a window costs many times what such a row
// does. The table's first row builds it on a simulator of its own;
// DropOtherTables, from init(), lets another table's window go before that table's first row
// (and before the test clears the preferences), so that no two windows run side by side.
class SharedWindow
{
public:
    // The window of the running table, on a simulator with these modules (--module texts), once
    // its first discovery pass is over; null when it could not be built.
    TestWindow* Get(const QStringList& modules = QStringList())
    {
        const QByteArray table = QTest::currentTestFunction();
        mJustBuilt = !(mWindow && mTable == table);
        if (!mJustBuilt)
            return mWindow.get();
        Release();
        mSim = std::make_unique<SimSerialIF>();
        for (const QString& module : modules)
            if (mSim->AddModule(module) < 0)
                return nullptr;
        mWindow = std::make_unique<TestWindow>(mSim.get());
        mTable = table;
        if (!WaitForDiscovery(*mWindow))
            Release();
        return mWindow.get();
    }
    SimSerialIF& Sim() { return *mSim; }
    // Whether the last Get built the window, for the table's first row.
    bool JustBuilt() const { return mJustBuilt; }
    void DropOtherTables()
    {
        if (mTable != QTest::currentTestFunction())
            Release();
    }
    void Release()
    {
        mWindow.reset();
        mSim.reset();
        mTable.clear();
    }

private:
    std::unique_ptr<SimSerialIF> mSim;
    std::unique_ptr<TestWindow> mWindow;
    QByteArray mTable;
    bool mJustBuilt = false;
};

// Copies a directory tree (release data, to be altered by a test).
inline bool CopyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + entry.fileName();
        if (entry.isDir() ? !CopyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// Points the services object of windows built in its lifetime at other release data.
class ResourceDirScope
{
public:
    explicit ResourceDirScope(const QString& path)
        : mSaved(qgetenv("CALVANE_RESOURCE_DIR"))
    {
        qputenv("CALVANE_RESOURCE_DIR", path.toLocal8Bit());
    }
    ~ResourceDirScope() { qputenv("CALVANE_RESOURCE_DIR", mSaved); }

private:
    QByteArray mSaved;
};

template <typename T>
inline T* PaneChild(QWidget* window, const char* pane, const char* name)
{
    QWidget* container = window->findChild<QWidget*>(pane);
    return container ? container->findChild<T*>(name) : nullptr;
}

inline QString StatusText(QWidget* window)
{
    return window->findChild<QLabel*>("mGlobalStatusLabel")->text();
}

inline QComboBox* DeviceList(QWidget* window)
{
    return window->findChild<QComboBox*>("mGlobalDeviceComboBox");
}

inline QStringList Entries(QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->itemText(i));
    return texts;
}

// Window tests keep their preferences in a private home, made before the application object so
// that the settings store is found there.
// A test that needs another screen than the offscreen platform's own 800 x 600 names a screen
// file of tests/fixtures; called before the application object exists (a static's initialiser).
inline bool UseOffscreenScreen(const char* fixture)
{
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + qgetenv("CALVANE_FIXTURES") + "/" + fixture);
    return true;
}

#define CALVANE_WINDOW_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir home;                                                                                            \
        qputenv("HOME", home.path().toLocal8Bit());                                                                    \
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());                                          \
        QApplication app(argc, argv);                                                                                  \
        QCoreApplication::setOrganizationName("Brenlo");                                                               \
        QCoreApplication::setApplicationName("Brenlo Calvane");                                                        \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#endif
