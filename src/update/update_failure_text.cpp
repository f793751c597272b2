/*
 * Turns an update's result code into sentences for the user: a cause, and a next step worded for
 * the window or for the command line. One static table holds both. Find() looks a code up in it,
 * Codes(), Cause() and NextStep() work from that lookup, and Text() joins cause and step. The
 * table keeps untranslated literals that tr() translates at each call, so the language follows the
 * translator installed at that moment. A code without a row still gets a general cause and step.
 */
#include "update_failure_text.h"

#include "update_safety_codes.h"

#include "cmd_engine.h"
#include "update_codes.h"

namespace {

// Next steps several causes share. The window's name its menu; the command line's name what a
// terminal user does instead, since the command line finds converters again on every run.
const char* const kRefreshAndAgain = QT_TRANSLATE_NOOP(
        "CUpdateFailureText", "Leave the converter plugged in, press File > Refresh, and run the update again.");
// QT_TRANSLATE_NOOP only marks a text for extraction and leaves it a plain literal; the
// translation happens later, in Cause() and NextStep(). The context named here must stay the class
// name given to Q_DECLARE_TR_FUNCTIONS, or tr() would look in another context and show the English
// text.
const char* const kRefreshAndAgainCli =
        QT_TRANSLATE_NOOP("CUpdateFailureText", "Leave the converter plugged in and run the update again "
                                                "(calvane-cli list shows whether it is found).");
// For rows where the converter gave no answer or a wrong one, or refused to restart: it is
// unplugged first, while the step above leaves it plugged in.
const char* const kReplugAndAgain =
        QT_TRANSLATE_NOOP("CUpdateFailureText",
                          "Unplug the converter, plug it in again, press File > Refresh, and run the update again.");
// Rows name this right after kReplugAndAgain, as the fourth member. It gives the same advice
// without the menu, so a change to one usually belongs in the other too.
const char* const kReplugAndAgainCli =
        QT_TRANSLATE_NOOP("CUpdateFailureText", "Unplug the converter, plug it in again, and run the update again.");
// Names neither a menu nor a command, so the rows that use it leave out the command line's step
// and both audiences read this text.
const char* const kReleaseDataMismatch = QT_TRANSLATE_NOOP(
        "CUpdateFailureText", "The installed release data does not fit this converter: install the program version "
                              "made for it, or ask the manufacturer.");

}  // namespace

// Returns the table's row for a code, or null when it has none. The row lives in static storage,
// so the pointer stays valid after the return and the caller must not free it.
const CUpdateFailureText::Entry* CUpdateFailureText::Find(int code)
{
    // Each row gives the code, the cause, the window's step and, if it differs, the command line's
    // step. A row that stops after three members gets a null commandLineStep from the default in
    // Entry, and NextStep() then uses the window's step for both. A new row therefore needs a
    // fourth text as soon as its third one mentions the menu. Changing a text here also changes
    // the key of its translation, which must then be updated in the translation files.
    static const Entry kEntries[] = {
            {CCmdEngine::kResultNoModuleInfo,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The converter did not report its module information while its configuration was "
                               "written."),
             kReplugAndAgain, kReplugAndAgainCli},
            {CCmdEngine::kResultNotConnected,
             QT_TRANSLATE_NOOP("CUpdateFailureText", "No converter was connected when the update was to start."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Choose the converter in the list (press File > Refresh if it is missing) and run "
                               "the update again."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Name a converter that calvane-cli list shows (by its port, --serial, --model or "
                               "--all) and run the update again.")},
            {CCmdEngine::kResultTimeout,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The converter stopped answering during the update: it was unplugged, lost power "
                               "or hangs."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Plug it in again (or unplug and replug it), press File > Refresh, and run the "
                               "update again. Do not unplug it while an update runs."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Plug it in again (or unplug and replug it) and run the update again. Do not unplug "
                               "it while an update runs.")},
            {CCmdEngine::kResultCommFailure,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The link to the converter failed during the update, or the converter refused "
                               "the data."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Check the USB cable and port, press File > Refresh, and run the update again."),
             QT_TRANSLATE_NOOP("CUpdateFailureText", "Check the USB cable and port and run the update again.")},
            {CCmdEngine::kResultFileReadError,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "A firmware file of the release is missing, unreadable or too large for the "
                               "converter; nothing of it was sent."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Reinstall the program to restore its release data, then run the update again.")},
            {CCmdEngine::kResultBadResponse,
             QT_TRANSLATE_NOOP("CUpdateFailureText", "The converter gave an answer the update did not expect."),
             kReplugAndAgain, kReplugAndAgainCli},
            {CCmdEngine::kResultNoMemory,
             QT_TRANSLATE_NOOP("CUpdateFailureText", "The computer ran out of memory during the update."),
             QT_TRANSLATE_NOOP("CUpdateFailureText", "Close other programs and run the update again.")},
            {CCmdEngine::kResultAborted,
             QT_TRANSLATE_NOOP("CUpdateFailureText", "The update was stopped before it finished."), kRefreshAndAgain,
             kRefreshAndAgainCli},
            {CCmdEngine::kResultBadInterface,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The release names an FPGA that the converter's definition does not describe."),
             kReleaseDataMismatch},
            {CCmdEngine::kResultFPGAStatusFA,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The converter reported a failure (status 0xFA) while an FPGA image was written."),
             kRefreshAndAgain, kRefreshAndAgainCli},
            {CCmdEngine::kResultFPGAStatusF9,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The converter reported a failure (status 0xF9) while an FPGA image was written."),
             kRefreshAndAgain, kRefreshAndAgainCli},
            {CCmdEngine::kResultFPGAStatusF8,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The converter reported a failure (status 0xF8) while an FPGA image was written."),
             kRefreshAndAgain, kRefreshAndAgainCli},
            {CCmdEngine::kResultNotConfigured,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The converter's application was not running, so its type and configuration could "
                               "not be written."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Unplug the converter and plug it in again (a power cycle), press File > Refresh, "
                               "and run the update again."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Unplug the converter and plug it in again (a power cycle), and run the update "
                               "again.")},
            {CCmdEngine::kResultResetRefused,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The converter refused to restart after its new application was written."),
             kReplugAndAgain, kReplugAndAgainCli},
            {kUpdateNoRelease,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "This installation has no release for the converter's board; nothing was written."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Install the program version whose release data covers this board assembly "
                               "number, or ask the manufacturer.")},
            {kUpdateModuleNotBack,
             QT_TRANSLATE_NOOP("CUpdateFailureText", "The converter did not come back after its restart."),
             kRefreshAndAgain, kRefreshAndAgainCli},
            {kUpdateNoFPGADefinition,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The release names an FPGA that the converter's module type definition does not "
                               "have."),
             kReleaseDataMismatch},
            {kUpdateNoLUTDefinition,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The converter's module type definition names a lookup table it does not define."),
             kReleaseDataMismatch},
            {kUpdateConnectionBusy,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The connection was in use by another step when the converter was to restart."),
             kRefreshAndAgain, kRefreshAndAgainCli},
            {kUpdateReleaseRefused,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "A file of the release is not as the release shipped it; nothing was written."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Install the program's release data again (the message names the file), then run "
                               "the update again.")},
            {kUpdateSettingsNotKept,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The converter's settings could not be kept before the update; nothing was written."),
             QT_TRANSLATE_NOOP("CUpdateFailureText", "Make room in the state folder and run the update again."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Make room in the state folder or name a writable one (--keep-dir), or update "
                               "without keeping the settings.")},
            {kUpdateInterrupted,
             QT_TRANSLATE_NOOP("CUpdateFailureText", "The update was stopped before it had written everything."),
             QT_TRANSLATE_NOOP("CUpdateFailureText", "Run the update again; it repairs the converter.")},
            {kUpdateSettingsNotRestored,
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "The firmware was written, but the converter did not give the kept settings back."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Load the kept settings file into the converter (File > Open), or run the update "
                               "again."),
             QT_TRANSLATE_NOOP("CUpdateFailureText",
                               "Load the kept settings file into the converter (calvane-cli settings load PORT "
                               "FILE), or run the update again.")},
    };
    // The first match wins, so a second row with the same code would compile but never be shown.
    // The rows may stand in any order.
    for (const Entry& entry : kEntries)
        if (entry.code == code)
            return &entry;
    // Null is the ordinary answer for a code nobody described, not an error; callers must test for
    // it before they read a text.
    return nullptr;
}

// Derives the list from the table by asking Find() for each number in the range, so that no second
// list of codes has to be kept in step with the rows. The result runs from the highest code down.
QList<int> CUpdateFailureText::Codes()
{
    QList<int> codes;
    // The walk relies on the codes being zero or negative and on kUpdateSettingsNotRestored being
    // the lowest one with a row. If that were -3, it would ask for 0, -1, -2 and -3 and skip those
    // without a row. A row added below the bound would be found by Find() yet be absent from this
    // list, so the bound has to move with it.
    for (int code = 0; code >= kUpdateSettingsNotRestored; --code)
        if (Find(code))
            codes << code;
    return codes;
}

// Looks the code up and translates the row's cause at the call, so nothing translated is stored
// and a change of language shows at the next call.
QString CUpdateFailureText::Cause(int code)
{
    const Entry* entry = Find(code);
    // The general text is a literal inside tr() and so is extracted without a marker; entry->cause
    // is a variable, which is why the table has to mark its texts.
    return entry ? tr(entry->cause) : tr("The update ended with a code this program does not explain.");
}

// Picks the step for the reader: the command line's own text if the row has one, else the shared
// one. A code without a row gets a general step, also worded for each audience.
QString CUpdateFailureText::NextStep(int code, Audience audience)
{
    const Entry* entry = Find(code);
    // This has to come before the choice below, which reads the row. The general step asks for the
    // code and the error output because the program itself can say no more about the failure.
    if (!entry)
        return audience == Audience::CommandLine
                       ? tr("Leave the converter plugged in and run the update again; if it fails again, send the "
                            "code and the program's standard error output to the manufacturer.")
                       : tr("Leave the converter plugged in, press File > Refresh, and run the update again; if it "
                            "fails again, send the code and the program's standard error output to the "
                            "manufacturer.");
    // The pointer is chosen first and translated after. For the command line, kResultNotConnected
    // has its own step and gives the one that names calvane-cli list, while kResultFileReadError
    // has none and falls back to the step about reinstalling. The window gets nextStep in both
    // cases.
    return tr(audience == Audience::CommandLine && entry->commandLineStep ? entry->commandLineStep : entry->nextStep);
}

// Looks the code up twice, once in each part; both searches read the same constant table, so cause
// and step belong to the same row.
QString CUpdateFailureText::Text(int code, Audience audience)
{
    // Passing both texts to a single arg() call fills the two places in one pass, so a percent
    // sign and digit inside a cause would not be taken for a place to fill. For kResultAborted the
    // window shows "The update was stopped before it finished. Leave the converter plugged in,
    // press File > Refresh, and run the update again."
    return QStringLiteral("%1 %2").arg(Cause(code), NextStep(code, audience));
}
