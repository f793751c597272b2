/*
 * Interface for setting a progress value and reading it back.
 */
#ifndef PROGRESS_IF_H
#define PROGRESS_IF_H

class CProgressIF
{
public:
    virtual ~CProgressIF() {}

    virtual void SetProgress(float progress) = 0;
    virtual float GetProgress() const = 0;
};

#endif
