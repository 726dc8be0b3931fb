// IRawDataDecoder: what the beam-samples decoder asks of one decoded raw
// datagram (system, time, maker and model, decoder type, ping values and the
// datagram bytes), whatever the format behind it.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/system_time.h"

class IRawDataDecoder {
public:
    // How many systems (transducers) the datagram answers for.
    virtual int GetSystemCount() = 0;
    virtual CString GetSystemText(int system) = 0;
    // Whether the datagram carries data of the given system.
    virtual bool HasSystem(int system) = 0;
    virtual int GetDecoderTypeClass(int system) = 0;
    virtual SYSTEMTIME GetTime(int system) = 0;
    virtual int GetManufacturer(int system) = 0;
    virtual int GetModel(int system) = 0;
    virtual int GetDecoderType(int system) = 0;
    // Whether ping number, sound speed and sample rate are given.
    virtual bool HasPingNumber() = 0;
    virtual bool HasSoundSpeed() = 0;
    virtual bool HasSampleRate() = 0;
    virtual int GetPingNumber(int system) = 0;
    virtual double GetSoundSpeed(int system) = 0;
    virtual double GetSampleRate(int system) = 0;
    virtual int GetDataSize(int system) = 0;
    virtual const unsigned char* GetData(int system) = 0;
    // Whether the datagram also yields beam-image (seabed-image) samples.
    virtual bool HasBeamImage() = 0;
    virtual ~IRawDataDecoder() = default;
};
