// CSimradEM: the datagrams without beams: attitude 'A', clock 'C',
// installation 'I', position 'P', runtime 'R', sound-velocity profile 'U' and
// the water-column head 'k'. Each read is bounded by the datagram's length.
#include <cmath>

#include "foundation/time/windows_time.h"
#include "libraries/decode/em_codec.h"
#include "libraries/decode/simrad_em.h"

// Unpacks the datagrams that carry no beam records into header fields, attitude samples, position,
// clock offset, text and sound-velocity profile. The decoders check the frame and any announced
// count before changing a field, then read the head, because sample times, the position time and
// the profile counter are taken from it. Sample arrays are resized to the announced count and
// filled in datagram order. The clock decoder reads its head fields itself instead of calling
// ReadHeader.
int CSimradEM::DecodeAttitude(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'A', 18)) return 0;
    const int n = U16(datagram + 16);
    if (18 + 12LL * n > length - 3) return 0;
    ReadHeader(datagram);
    if (n == 0)
        attitude.RemoveAt(0, attitude.GetSize());  // the storage stays for the next datagram
    else
        attitude.SetSize(n);
    for (int i = 0; i < n; ++i) {
        const uint8_t* r = datagram + 18 + 12 * i;
        sEMAttitude& a = attitude[i];
        // Each sample stores milliseconds after the datagram time: 250 means 0.25 s later.
        a.time = datagramTime + U16(r) / 1000.0;
        a.sensorStatus = U16(r + 2);
        a.roll = S16(r + 4) / 100.0;
        a.pitch = S16(r + 6) / 100.0;
        a.heave = S16(r + 8) / 100.0;
        a.heading = U16(r + 10) / 100.0;
    }
    return 1;
}

int CSimradEM::DecodeClock(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'C', 25)) return 0;
    model = U16(datagram + 2);
    serialNumber = U16(datagram + 14);
    type = datagram[1];
    beamForm = 0;
    ReadDatagramTime(datagram);
    SYSTEMTIME external{};
    // Passing the datagram plus 12 makes the reader take the external date at 16 and its
    // milliseconds at 20.
    ReadDateTimeAt(datagram + 12, &external);
    const CZAVTime externalTime(SystemTimeToTimeValue(external));
    // Whole seconds, cut towards zero: 2.7 gives 2 and -2.7 gives -2. It is positive when the
    // datagram time is the later one.
    clockOffset = std::trunc(datagramTime - externalTime);
    pulsePerSecondInUse = datagram[24] != 0 ? 1 : 0;
    return 1;
}

int CSimradEM::DecodeInstallation(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'I', 18)) return 0;
    ReadHeader(datagram);
    secondHeadSerial = U16(datagram + 16);
    // The text ends at the first 0x03 up to offset 10 017, never past the
    // frame's end byte (L - 3).
    const int last = std::min(10017, length - 3);
    for (int i = 18; i <= last; ++i) {
        if (datagram[i] == KongsbergEM::kEndByte) {
            // Character by character into the kept text: its storage is reused.
            installationText.Empty();
            for (int c = 18; c < i; ++c) installationText.AppendChar(static_cast<char>(datagram[c]));
            return 1;
        }
    }
    // No end byte was found: the head and second serial number are set, but the text is not
    // replaced.
    return 0;
}

int CSimradEM::DecodePosition(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'P', 34)) return 0;
    const int n = datagram[33];
    if (34 + n > length - 3) return 0;
    ReadHeader(datagram);
    position.time = datagramTime;
    // Latitude has twice the scale of longitude: 1000000000 is 50 degrees here but would be 100 as
    // a longitude. Both full ranges, 90 and 180 degrees, reach 1.8e9 and fit a signed 32-bit
    // field.
    position.latitude = S32(datagram + 16) / 2e7;
    position.longitude = S32(datagram + 20) / 1e7;
    position.fixQuality = U16(datagram + 24) / 100.0;
    position.speed = U16(datagram + 26) / 100.0;
    position.course = U16(datagram + 28) / 100.0;
    position.system = datagram[32] & 3;
    // The datagram's bytes are framed with '$' and a line end, so n bytes become n + 3 characters.
    // When n is 0 the previous sentence stays, as Reset does not clear the position.
    if (n > 0) {
        // Built in place: the sentence's storage is reused datagram after datagram.
        position.sentence.Empty();
        position.sentence.AppendChar('$');
        for (int i = 0; i < n; ++i) position.sentence.AppendChar(static_cast<char>(datagram[34 + i]));
        position.sentence.AppendChar('\r');
        position.sentence.AppendChar('\n');
    }
    return 1;
}

// Only the common head is taken from this datagram; the settings behind it are not read.
int CSimradEM::DecodeRuntime(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'R', 16)) return 0;
    ReadHeader(datagram);
    counter = U16(datagram + 12);
    return 1;
}

int CSimradEM::DecodeSoundSpeedProfile(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'U', 28)) return 0;
    const int n = U16(datagram + 24);
    if (28 + 8LL * n > length - 3) return 0;
    ReadHeader(datagram);
    soundVelocityProfile.counter = counter;
    SYSTEMTIME made{};
    ReadDateTimeAt(datagram + 12, &made);
    soundVelocityProfile.time = CZAVTime(SystemTimeToTimeValue(made));
    const uint32_t resolution = U16(datagram + 26);
    if (n == 0)
        soundVelocityProfile.entries.RemoveAt(0, soundVelocityProfile.entries.GetSize());
    else
        soundVelocityProfile.entries.SetSize(n);
    for (int i = 0; i < n; ++i) {
        const uint8_t* r = datagram + 28 + 8 * i;
        // The resolution is the depth unit in centimetres: a raw 150 at resolution 10 gives 1500,
        // stored as 15 m.
        const uint32_t product = U32(r) * resolution;
        soundVelocityProfile.entries[i].depth = product * 0.01;
        soundVelocityProfile.entries[i].soundSpeed = U32(r + 4) * 0.1;
    }
    return 1;
}

// Reads counts and rates only. After Decode the beam array is empty even though beamCount may not
// be 0, so beamCount must not be used to index it.
int CSimradEM::DecodeWaterColumnHeader(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'k', 32)) return 0;
    ReadHeader(datagram);
    datagramCount = U16(datagram + 16);
    datagramNumber = U16(datagram + 18);
    maximumBeams = U16(datagram + 22);
    beamCount = U16(datagram + 24);
    soundSpeed = U16(datagram + 26) * 0.1;
    sampleRate = U32(datagram + 28) * 0.01;
    return 1;
}
