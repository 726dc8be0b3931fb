// CSimradEM: the decoder of single EM (.all/.wcd) datagrams of fourteen types
// into its own state: header values, per-beam detections, transmit sectors,
// attitude, sound-velocity profile, position, clock offset, installation text,
// and the 'S'/'Y' seabed images as a beam image. Every entry point takes the
// datagram's length (start byte to the last checksum byte); a datagram shorter
// than its counts announce gives 0 before any byte beyond it is read.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "foundation/time/zav_time.h"
#include "libraries/decode/beam_image.h"
#include "libraries/decode/byte_order.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/system_time.h"
#include "survey_config/records/live_records.h"

// The beam array of a raw range and angle datagram ('f') has the size of its
// 16-bit "maximum beams" field, and its records fill it by beam number, so a
// few bytes could ask for 65,535 entries (3 MB). The systems that send 'f'
// form at most a few hundred beams: a datagram declaring more than this is
// refused (0) before the array is sized.
constexpr int kSimradEmMaxRhoThetaBeams = 1024;

class CSimradEM {
public:
    struct sEMAttitude {
        CZAVTime time;
        double pitch = 0.0;    // degrees
        double roll = 0.0;     // degrees
        double heave = 0.0;    // m
        double heading = 0.0;  // degrees
        int32_t sensorStatus = 0;
    };
    struct sSvpEntry {
        double depth = 0.0;       // m
        double soundSpeed = 0.0;  // m/s
    };
    struct sTxSector {
        double tilt = 0.0;              // degrees
        double focusRange = 0.0;        // m
        double signalLength = 0.0;      // s
        double transmitTimeOffset = 0.0;  // s
        double centreFrequency = 0.0;   // Hz
        double bandwidth = 0.0;         // Hz
        uint8_t waveform = 0;
        uint8_t sectorNumber = 0;
    };
    struct sPosition {
        CZAVTime time;
        double latitude = 0.0;
        double longitude = 0.0;
        double speed = 0.0;
        double course = 0.0;
        double fixQuality = 0.0;
        int32_t system = 0;
        CString sentence;
    };
    struct sSoundVelocityProfile {
        CZAVTime time;
        int32_t counter = 0;
        CArray<sSvpEntry, const sSvpEntry&> entries;
    };

    // image given: used, not owned; null: an owned image is made. Then Reset.
    explicit CSimradEM(CMBEImage* image = nullptr);
    virtual ~CSimradEM();
    CSimradEM(const CSimradEM&) = delete;
    CSimradEM& operator=(const CSimradEM&) = delete;

    // 0 with the state unchanged for null, length < 1 or a start byte other
    // than 0x02; else Reset, the byte order from the model and the result of
    // the type's decoder (0 for types it does not decode or short datagrams).
    int Decode(const uint8_t* datagram, int length);
    // Scalars, beams, attitude, profile entries and time, sectors, text and
    // the image cleared; keeps the position, the profile counter and the
    // datagram time.
    void Reset();
    // Types C D F I N R S U X Y f k, time of day <= 86 399 999 ms, known model;
    // false for anything shorter than 12 bytes.
    bool IsSupportedDatagram(const uint8_t* datagram, int length);
    static bool IsKnownModel(int model);
    // The byte at offset 1, 0 when there is none.
    static uint8_t GetDatagramType(const uint8_t* datagram, int length);
    static bool IsBigEndianDatagram(const uint8_t* datagram, int length);
    static bool VerifyChecksum(const uint8_t* datagram, int length);

    // Common head (16 bytes, the caller checks): header kind 4, type, beam
    // form 0, model, time, counter, serial number. 1.
    int ReadHeader(const uint8_t* datagram);
    // Date at 4, milliseconds at 8 -> datagram time (fraction kept); ping rate
    // = trunc(1 / d) for d != 0 seconds since the previous time. 1.
    int ReadDatagramTime(const uint8_t* datagram);
    // Date at base + 4, milliseconds at base + 8, as integer milliseconds.
    int ReadDateTimeAt(const uint8_t* base, SYSTEMTIME* out) const;

    // Per type: 0 for a wrong start byte or type, or a datagram shorter than
    // its counts; 1 decoded.
    int DecodeAttitude(const uint8_t* datagram, int length);
    int DecodeClock(const uint8_t* datagram, int length);
    int DecodeInstallation(const uint8_t* datagram, int length);
    int DecodePosition(const uint8_t* datagram, int length);
    int DecodeRuntime(const uint8_t* datagram, int length);
    int DecodeSoundSpeedProfile(const uint8_t* datagram, int length);
    int DecodeWaterColumnHeader(const uint8_t* datagram, int length);
    int DecodeDepth(const uint8_t* datagram, int length);
    int DecodeRhoThetaOld(const uint8_t* datagram, int length);
    int DecodeRhoTheta(const uint8_t* datagram, int length);
    int DecodeTxSectors(const uint8_t* datagram, int length);
    int DecodeRhoThetaBeams(const uint8_t* datagram, int length);
    int DecodeRhoThetaN(const uint8_t* datagram, int length);
    int DecodeTxSectorsN(const uint8_t* datagram, int length);
    int DecodeRhoThetaNBeams(const uint8_t* datagram, int length);
    int DecodeXYZ(const uint8_t* datagram, int length);
    int DecodeSeabedImageS(const uint8_t* datagram, int length);
    int DecodeSeabedImageY(const uint8_t* datagram, int length);

    // Offset of the active positioning antenna from transducer 1, from the
    // installation text; 0 when a key is missing.
    int GetInstallationOffsets(double* dx, double* dy, double* dz) const;

    // Shared beam rules.
    const sTxSector* FindTxSector(int sector) const;
    void ResetBeams();
    void UpdateHeadLayout();
    void AdjustBeamNumber(int* number) const;
    static void LimitQuality(uint8_t* q);
    static double SampleRateForHead(int model, double rate, int head);
    static void CorrectBeamAngle(double* angle, double range);

    // The 32-byte little-endian profile datagram: header (32 when decoded,
    // 0 for length < 32, type != 16 or more than 4 profiles) and data
    // (length at least ProfileDataSize of the beam form).
    int DecodeProfileHeader(const uint8_t* header, int length);
    int DecodeProfileData(const uint16_t* data, int length);
    int ProfileDataSize(int kind) const;
    double ProfileBeamAngle(int beamNumber) const;

    int32_t type = 0;
    int32_t beamForm = 0;
    int32_t headerKind = 0;
    int32_t counter = 0;
    int32_t profileWord18 = 0;
    double soundSpeed = 0.0;
    double sampleRate = 0.0;
    double secondHeadSampleRate = 0.0;
    int32_t pingRate = 0;
    int32_t profileValue28 = 0;
    int32_t profileWord8 = 0;
    int32_t maximumBeams = 0;
    int32_t beamCount = 0;
    int32_t firstBeam = 0;
    int32_t profileCount = 0;
    int32_t sectorWidth = 0;
    double profileValue27 = 0.0;
    double transducerDepth = 0.0;
    double clockOffset = 0.0;
    int32_t pulsePerSecondInUse = 0;
    int32_t model = 0;
    int32_t serialNumber = 0;
    int32_t secondHeadSerial = 0;
    int32_t bigEndian = 0;
    int32_t datagramCount = 0;
    int32_t datagramNumber = 0;
    int32_t twoHeads = 0;
    int32_t firstHeadBeams = 0;
    int32_t totalBeams = 0;
    sPosition position;
    CString installationText;
    CArray<sEMAttitude, const sEMAttitude&> attitude;
    sSoundVelocityProfile soundVelocityProfile;
    CArray<sEchoSounderBeamEntry, const sEchoSounderBeamEntry&> beams;
    std::map<int, sTxSector> txSectors;
    bool imageIsExternal = false;
    CMBEImage* image = nullptr;
    CZAVTime datagramTime;
    CByteOrder byteOrder;

private:
    // Start byte, type letter and `minimum` bytes before the end byte and checksum.
    static bool Frame(const uint8_t* datagram, int length, uint8_t letter, int minimum);
    void SizeBeams(int count);
    // The sector table emptied, its entries kept for the next datagram; an
    // entry set, taking a kept one before allocating. Decoding datagram after
    // datagram of one kind into one decoder then allocates nothing.
    void ClearTxSectors();
    void PutTxSector(int key, const sTxSector& sector);
    std::vector<std::map<int, sTxSector>::node_type> m_spareSectors;
    uint16_t U16(const uint8_t* p) const { return byteOrder.ReadUInt16(p); }
    int16_t S16(const uint8_t* p) const { return byteOrder.ReadInt16(p); }
    uint32_t U32(const uint8_t* p) const { return byteOrder.ReadUInt32(p); }
    int32_t S32(const uint8_t* p) const { return byteOrder.ReadInt32(p); }
    float F32(const uint8_t* p) const { return byteOrder.ReadFloat(p); }
};
