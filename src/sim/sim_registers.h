#ifndef SIM_REGISTERS_H
#define SIM_REGISTERS_H

#include <QByteArray>
#include <QString>

#include <memory>

// The status register image of one converter model at interface 1, device 0, addresses 0-63:
// what the converter reports from its signal scenario (set through the control channel) and its
// configuration block (FPGA 0, block 0). A setting other than "Auto" shows in the registers as
// the converter applies it; "Auto" shows what the converter detected in the scenario.
// The models' images are computed here from the converter's side and share no code with the
// window's status decoding (mainwindow_*_status.cpp), though names and codes repeat there: the
// simulator is the independent model the host is checked against, so the two must change apart.
class SimRegisters
{
public:
    enum
    {
        kImageSize = 64
    };

    virtual ~SimRegisters() {}
    // The personality of a module type id (1, 2, 3); null for any other.
    static std::unique_ptr<SimRegisters> ForType(int typeId);
    // Every scenario key any model knows, with its values, for --help.
    static QString Help();

    virtual int TypeId() const = 0;
    // One scenario word KEY=VALUE; false with a message when the key or value is not known.
    bool Set(const QString& key, const QString& value, QString* error);
    // Back to the model's default scenario.
    virtual void Reset() = 0;
    // The image for the given configuration block bytes (missing bytes count as 0). Every
    // model's version starts from a blank image and sets only its own bytes and bits; the
    // outline is shared, the layout is each model's.
    virtual QByteArray Compute(const QByteArray& config) const = 0;

protected:
    enum class KeyResult
    {
        Unknown,
        Accepted,
        BadValue
    };

    // The short model name scenario messages begin with.
    virtual const char* Name() const = 0;
    // A key only this model knows; lower is value in lower case (formats compare as given).
    // Each model's version is a chain over its own keys ending in Unknown for any other key and
    // BadValue for a value the key cannot take; the models share that outline and no keys.
    virtual KeyResult SetModelKey(const QString& key, const QString& value, const QString& lower) = 0;
    // The HDMI/DVI sink all models drive (output=, sink=, audio=) and its default.
    void ResetSink()
    {
        mOutput = true;
        mDvi = false;
        mAudio8 = true;
    }

    bool mOutput = true, mDvi = false, mAudio8 = true;

    static quint8 Byte(const QByteArray& b, int i) { return i < b.size() ? quint8(b[i]) : 0; }
    static bool OnOff(const QString& value, bool* out);
    static bool Number(const QString& value, int low, int high, int* out);
};

std::unique_ptr<SimRegisters> CreateKov3gRegisters();
std::unique_ptr<SimRegisters> CreateKov3dRegisters();
std::unique_ptr<SimRegisters> CreateTolkRegisters();

#endif
