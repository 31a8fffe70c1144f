#ifndef K5206_IMYDMM_H
#define K5206_IMYDMM_H

#include <QtPlugin>

// The recording options kept by the driver. Every getter returns what its
// setter last received.
class IMyDmm
{
public:
    virtual ~IMyDmm() = default;

    // Skip a reading whose text equals the one recorded last.
    virtual bool skipRepeat() = 0;
    virtual void setSkipRepeat(bool skip) = 0;
    // Milliseconds between two requests for a reading; 0 as fast as possible.
    virtual int sampleRate() = 0;
    virtual void setSampleRate(int ms) = 0;
    // Row limit of a record table while infinite() is false.
    virtual int samplePoints() = 0;
    virtual void setSamplePoints(int points) = 0;
    // Record without a row limit.
    virtual bool infinite() = 0;
    virtual void setInfinite(bool on) = 0;
};

#define IMyDmm_iid "com.varnel.IMyDmm"
Q_DECLARE_INTERFACE(IMyDmm, IMyDmm_iid)

#endif
