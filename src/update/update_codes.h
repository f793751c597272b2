#ifndef UPDATE_CODES_H
#define UPDATE_CODES_H

// Failures of the update chain itself. Every other failure of a step is the engine's result
// code (CCmdEngine::ResultCode, 0 to -26); 0 is success for both. The chain's own codes start
// at -40 so that one number never means two things, which is why they are a list of their own.
enum UpdateResultCode
{
    kUpdateOk = 0,
    // No release assembly is selected for the module.
    kUpdateNoRelease = -40,
    // The module did not come back after its reset within the reconnect step's wait.
    kUpdateModuleNotBack = -41,
    // The selected release names an FPGA the module's definitions do not have.
    kUpdateNoFPGADefinition = -42,
    // The module's definitions name a lookup table they do not define.
    kUpdateNoLUTDefinition = -43,
    // The reconnect step found the connection in use by another step.
    kUpdateConnectionBusy = -44
};

// What the window's progress bar does between two resets.
enum UpdateProgressMode
{
    kUpdateProgressIdle = 0,
    kUpdateProgressFollowDownload = 2
};

#endif
