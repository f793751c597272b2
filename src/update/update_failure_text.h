#ifndef UPDATE_FAILURE_TEXT_H
#define UPDATE_FAILURE_TEXT_H

#include <QCoreApplication>
#include <QList>
#include <QString>

// What a failed update's code means to the person in front of it: the cause in words and what
// to do next. Shown beside "Update Failed: Error=<code>" by the window and the command line.
class CUpdateFailureText
{
    Q_DECLARE_TR_FUNCTIONS(CUpdateFailureText)

public:
    // Who reads the next step: the window names its menu, the command line its commands.
    enum class Audience
    {
        Window,
        CommandLine
    };

    // Every code an update can end with: the engine's results of the steps and the chain's own.
    static QList<int> Codes();
    // Translated; a code outside Codes() gets a general text that still says what to do.
    static QString Cause(int code);
    static QString NextStep(int code, Audience audience = Audience::Window);
    // Cause and next step as one paragraph.
    static QString Text(int code, Audience audience = Audience::Window);

private:
    struct Entry
    {
        int code;
        const char* cause;
        const char* nextStep;
        const char* commandLineStep = nullptr;  // where the window's step names the window
    };
    static const Entry* Find(int code);
};

#endif
