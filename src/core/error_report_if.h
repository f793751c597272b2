/*
 * Lets code post a message to the user without knowing how it is shown.
 */
#ifndef ERROR_REPORT_IF_H
#define ERROR_REPORT_IF_H

#include <QString>

class CErrorReportIF
{
public:
    virtual ~CErrorReportIF() {}

    virtual void PostUserMessage(QString message) = 0;
};

#endif
