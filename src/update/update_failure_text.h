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
    // Every code an update can end with: the engine's results of the steps and the chain's own.
    static QList<int> Codes();
    // Translated; a code outside Codes() gets a general text that still says what to do.
    static QString Cause(int code);
    static QString NextStep(int code);
    // Cause and next step as one paragraph.
    static QString Text(int code);

private:
    struct Entry
    {
        int code;
        const char* cause;
        const char* nextStep;
    };
    static const Entry* Find(int code);
};

#endif
