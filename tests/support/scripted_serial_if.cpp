/*
 * Plays a fixed list of exchanges to the code under test and checks the host bytes against it.
 * StreamOut walks each sent byte along the current exchange; completing one moves its reply into
 * the pending buffer, which StreamIn drains from the front. The script position and match count
 * outlive each call, so how the host splits its writes does not matter. Mismatches are only
 * recorded, so the test has to ask for the verdict at the end.
 */
#include "scripted_serial_if.h"

#include <cstring>

ScriptedSerialIF::ScriptedSerialIF() = default;

QByteArray ScriptedSerialIF::Hex(const char* text)
{
    QByteArray digits(text);
    digits.replace(' ', "").replace(',', "").replace('\n', "").replace('\t', "");
    return QByteArray::fromHex(digits);
}

QString ScriptedSerialIF::ToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

void ScriptedSerialIF::Expect(const QByteArray& host, const QByteArray& reply)
{
    mScript.append(Exchange{host, reply});
    // Needed here as well as in StreamOut: when the script so far is already complete, a
    // reply-only exchange has no later host byte to trigger it. While an earlier exchange is
    // unfinished the call does nothing.
    SkipEmptyExchanges();
}

void ScriptedSerialIF::SkipEmptyExchanges()
{
    // An exchange without host bytes answers as soon as the one before it is complete.
    while (mCurrent < mScript.size() && mScript.at(mCurrent).host.isEmpty()) {
        mPending.append(mScript.at(mCurrent).reply);
        ++mCurrent;
    }
}

bool ScriptedSerialIF::Done() const
{
    return mCurrent >= mScript.size();
}

QString ScriptedSerialIF::Report() const
{
    if (!Ok())
        return mError;
    if (!Done()) {
        const Exchange& ex = mScript.at(mCurrent);
        return QStringLiteral("script not finished: exchange %1 of %2 still expects host bytes %3 "
                              "(received %4 of them); all host bytes sent: %5")
                .arg(mCurrent + 1)
                .arg(mScript.size())
                .arg(ToHex(ex.host))
                .arg(mMatched)
                .arg(ToHex(mSent));
    }
    return QString();
}

void ScriptedSerialIF::Fail(const QString& message)
{
    if (mError.isEmpty())
        mError = message;
}

bool ScriptedSerialIF::OpenSerialPort(int index)
{
    ++mOpenCalls;
    if (index < 0 || index >= mPortCount)
        return false;
    mOpenIndex = index;
    return true;
}

int ScriptedSerialIF::CloseSerialPort()
{
    ++mCloseCalls;
    if (mOpenIndex < 0)
        return -1;
    mOpenIndex = -1;
    return 0;
}

int ScriptedSerialIF::StreamIn(unsigned char* buffer, unsigned int count)
{
    ++mStreamInCalls;
    const int n = qMin<qint64>(count, mPending.size());
    if (n > 0) {
        std::memcpy(buffer, mPending.constData(), static_cast<size_t>(n));
        mPending.remove(0, n);
    }
    return n;
}

int ScriptedSerialIF::StreamOut(const unsigned char* buffer, unsigned int count)
{
    ++mStreamOutCalls;
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<int>(count));
    // Where this call's bytes begin in mSent, needed to find the start of an exchange begun in an
    // earlier call.
    const int callStart = mSent.size();
    mSent.append(bytes);
    if (!Ok())
        return static_cast<int>(count);

    for (int i = 0; i < bytes.size(); ++i) {
        if (mCurrent >= mScript.size()) {
            Fail(QStringLiteral("host sent %1 byte(s) after the script ended: %2")
                         .arg(bytes.size() - i)
                         .arg(ToHex(bytes.mid(i))));
            return static_cast<int>(count);
        }
        const Exchange& ex = mScript.at(mCurrent);
        // The index is in range because SkipEmptyExchanges never leaves an exchange without host
        // bytes current, and mMatched returns to 0 on completion.
        if (bytes.at(i) != ex.host.at(mMatched)) {
            // With 80 00 03 expected, sending 80 and then 00 04 fails at callStart 1, i 1,
            // mMatched 2: start is 0, so the report shows 80 00 04.
            const int start = callStart + i - mMatched;
            Fail(QStringLiteral("exchange %1 of %2: host byte %3 differs\n   expected: %4\n   sent:     %5")
                         .arg(mCurrent + 1)
                         .arg(mScript.size())
                         .arg(mMatched)
                         .arg(ToHex(ex.host))
                         .arg(ToHex(mSent.mid(start))));
            return static_cast<int>(count);
        }
        if (++mMatched == ex.host.size()) {
            mPending.append(ex.reply);
            mMatched = 0;
            ++mCurrent;
            SkipEmptyExchanges();
        }
    }
    return static_cast<int>(count);
}

int ScriptedSerialIF::FlushInput()
{
    ++mFlushCount;
    mPending.clear();
    return 0;
}
