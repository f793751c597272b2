#ifndef UPDATE_STAGE_H
#define UPDATE_STAGE_H

#include <QString>

// The stages of one firmware update, in the order they can run. An FPGA image and a lookup
// table are one stage each time they run; the transition carries which one (its counter).
enum class UpdateStage
{
    Checking,
    Application,
    RebootWait,
    Configuration,
    FpgaImage,
    LookupTable,
    SettingsWriteBack,
    Cleanup,
    Done,
    Failed
};

// One move of the update from a stage to the next, as the listeners see it.
struct CUpdateTransition
{
    UpdateStage from = UpdateStage::Checking;
    UpdateStage to = UpdateStage::Checking;
    // The counter of the FPGA image or lookup table entered (1 for the first), else 0.
    int part = 0;
    // 0, or the result code that made the update leave the stage it was in.
    int code = 0;
    // Why the update moved, in words for the journal and the log.
    QString reason;
    // Milliseconds since the update began, on the update's clock.
    qint64 elapsedMs = 0;
};

// Told of every transition, on the thread that runs the update. An implementation that keeps a
// record (the journal) writes it before it returns, so that a host killed right after a
// transition still has it.
class CUpdateTransitionListenerIF
{
public:
    virtual ~CUpdateTransitionListenerIF() {}
    virtual void OnTransition(const CUpdateTransition& transition) = 0;
};

#endif
