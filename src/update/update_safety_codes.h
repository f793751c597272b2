#ifndef UPDATE_SAFETY_CODES_H
#define UPDATE_SAFETY_CODES_H

// Refusals and ends of an update that guard the converter rather than report a step's failure;
// apart from the chain's own codes (UpdateResultCode) so that both can grow.
enum UpdateSafetyCode
{
    // A file of the chosen release is missing, unreadable, outside the release data, too large
    // or not as the release shipped it.
    kUpdateReleaseRefused = -50,
    // The settings could not be kept (their copy could not be written) before the first write.
    kUpdateSettingsNotKept = -51,
    // The update was stopped by the user or the system (a signal) between two blocks or steps.
    kUpdateInterrupted = -52,
    // The kept settings could not be given back to the updated module.
    kUpdateSettingsNotRestored = -53
};

#endif
