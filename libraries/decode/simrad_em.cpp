// CSimradEM's object, dispatch, common head, time handling and the
// installation-offset lookup. The datagram families live in their own files.
#include "libraries/decode/simrad_em.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/time/windows_time.h"
#include "libraries/decode/em_codec.h"

// Takes one EM datagram at a time and leaves its content in the object's fields. Decode checks the
// start byte, clears what the last datagram left, sets the byte order and passes the bytes to the
// decoder for the type letter, which tests them with Frame before filling any field. The byte
// order must come first because the multi-byte reads go through it. Transmit sector entries are
// recycled between datagrams, and GetInstallationOffsets works later on the stored installation
// text. The image is deleted here only when the caller passed none, and it must exist before
// Reset, which clears it.
CSimradEM::CSimradEM(CMBEImage* target) {
    imageIsExternal = target != nullptr;
    image = target != nullptr ? target : new CMBEImage();
    Reset();
}

CSimradEM::~CSimradEM() {
    if (!imageIsExternal) delete image;
}

// The extra 3 bytes are the end byte and the two checksum bytes, so a `minimum` of 28 needs 31
// bytes. Neither the end byte nor the checksum is tested here.
bool CSimradEM::Frame(const uint8_t* datagram, int length, uint8_t letter, int minimum) {
    return datagram != nullptr && length >= minimum + 3 && length >= 19 && datagram[0] == KongsbergEM::kStartByte &&
           datagram[1] == letter;
}

int CSimradEM::Decode(const uint8_t* datagram, int length) {
    if (datagram == nullptr || length < 1 || datagram[0] != KongsbergEM::kStartByte) return 0;
    Reset();
    // The state is already cleared at this point, so a datagram too short for its head still wipes
    // the previous result. The byte order test and ReadHeader take no length and rely on these 16
    // bytes.
    if (length < 16) return 0;
    bigEndian = KongsbergEM::IsBigEndianDatagram(datagram) ? 1 : 0;
    byteOrder.swap = bigEndian;
    switch (datagram[1]) {
    case 'A': return DecodeAttitude(datagram, length);
    case 'C': return DecodeClock(datagram, length);
    case 'D': return DecodeDepth(datagram, length);
    case 'F': return DecodeRhoThetaOld(datagram, length);
    case 'I': return DecodeInstallation(datagram, length);
    case 'N': return DecodeRhoThetaN(datagram, length);
    case 'P': return DecodePosition(datagram, length);
    case 'R': return DecodeRuntime(datagram, length);
    case 'S': return DecodeSeabedImageS(datagram, length);
    case 'U': return DecodeSoundSpeedProfile(datagram, length);
    case 'X': return DecodeXYZ(datagram, length);
    case 'Y': return DecodeSeabedImageY(datagram, length);
    case 'f': return DecodeRhoTheta(datagram, length);
    case 'k': return DecodeWaterColumnHeader(datagram, length);
    default: return 0;
    }
}

// The datagram time survives because ReadDatagramTime needs the previous one to work out the ping
// rate.
void CSimradEM::Reset() {
    type = beamForm = headerKind = counter = profileWord18 = 0;
    soundSpeed = sampleRate = secondHeadSampleRate = 0.0;
    pingRate = profileValue28 = profileWord8 = maximumBeams = beamCount = 0;
    firstBeam = profileCount = sectorWidth = 0;
    profileValue27 = transducerDepth = clockOffset = 0.0;
    pulsePerSecondInUse = model = serialNumber = secondHeadSerial = bigEndian = 0;
    datagramCount = datagramNumber = 0;
    twoHeads = firstHeadBeams = totalBeams = 0;
    byteOrder.swap = 0;
    // Emptied with their storage kept: the next datagram fills them again.
    beams.RemoveAt(0, beams.GetSize());
    image->Reset();
    attitude.RemoveAt(0, attitude.GetSize());
    soundVelocityProfile.time = CZAVTime();
    soundVelocityProfile.entries.RemoveAt(0, soundVelocityProfile.entries.GetSize());
    ClearTxSectors();
    installationText.Empty();
}

void CSimradEM::ClearTxSectors() {
    while (!txSectors.empty()) m_spareSectors.push_back(txSectors.extract(txSectors.begin()));
}

// A repeated key overwrites the entry, so the last sector with that number wins. A new key reuses
// a spare map node, whose key may be changed while it is outside the map. Nodes are allocated only
// when no spare is left, so their total stays at the largest table seen.
void CSimradEM::PutTxSector(int key, const sTxSector& sector) {
    const auto found = txSectors.find(key);
    if (found != txSectors.end()) {
        found->second = sector;
        return;
    }
    if (m_spareSectors.empty()) {
        txSectors.emplace(key, sector);
        return;
    }
    std::map<int, sTxSector>::node_type node = std::move(m_spareSectors.back());
    m_spareSectors.pop_back();
    node.key() = key;
    node.mapped() = sector;
    txSectors.insert(std::move(node));
}

bool CSimradEM::IsKnownModel(int m) {
    switch (m) {
    case 30: case 120: case 122: case 300: case 302: case 710: case 1000: case 1002:
    case 2000: case 2040: case 2045: case 3000: case 3020:
        return true;
    default:
        return m >= 3002 && m <= 3009;
    }
}

uint8_t CSimradEM::GetDatagramType(const uint8_t* datagram, int length) {
    return datagram != nullptr && length >= 2 ? datagram[1] : 0;
}

bool CSimradEM::IsBigEndianDatagram(const uint8_t* datagram, int length) {
    return datagram != nullptr && length >= 4 && KongsbergEM::IsBigEndianDatagram(datagram);
}

bool CSimradEM::VerifyChecksum(const uint8_t* datagram, int length) {
    return KongsbergEM::VerifyChecksum(datagram, length);
}

bool CSimradEM::IsSupportedDatagram(const uint8_t* datagram, int length) {
    if (datagram == nullptr || length < 12 || datagram[0] != KongsbergEM::kStartByte) return false;
    switch (datagram[1]) {
    case 'C': case 'D': case 'F': case 'I': case 'N': case 'R': case 'S': case 'U': case 'X': case 'Y':
    case 'f': case 'k':
        break;
    default:
        return false;
    }
    // A local byte order is used, so testing a datagram does not disturb the one set for the
    // datagram last decoded.
    const CByteOrder order(KongsbergEM::IsBigEndianDatagram(datagram));
    if (order.ReadUInt32(datagram + 8) > 86399999u) return false;
    return IsKnownModel(order.ReadUInt16(datagram + 2));
}

int CSimradEM::ReadHeader(const uint8_t* datagram) {
    headerKind = 4;
    type = datagram[1];
    beamForm = 0;
    model = U16(datagram + 2);
    ReadDatagramTime(datagram);
    counter = U16(datagram + 12);
    serialNumber = U16(datagram + 14);
    return 1;
}

int CSimradEM::ReadDatagramTime(const uint8_t* datagram) {
    const uint32_t date = U32(datagram + 4);
    const uint32_t ms = U32(datagram + 8);
    SYSTEMTIME st{};
    KongsbergEM::DateTimeToSystemTime(date, ms, &st);
    const double seconds = st.wSecond + st.wMilliseconds / 1000.0;
    const CZAVTime previous = datagramTime;
    datagramTime.SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, seconds);
    // The previous time must be saved before it is overwritten. A gap of 0.25 s gives a rate of 4,
    // a gap of 2 s truncates to 0, and an equal time leaves the rate as it was. The range test
    // keeps a tiny gap from overflowing the conversion to int32_t.
    const double d = datagramTime - previous;
    if (d != 0.0) {
        const double rate = std::trunc(1.0 / d);
        pingRate = std::isfinite(rate) && std::fabs(rate) < 2147483647.0 ? static_cast<int32_t>(rate) : 0;
    }
    return 1;
}

// The offsets repeat those of the common head, so a second time stored at 16 and 20 is read by
// passing the datagram plus 12.
int CSimradEM::ReadDateTimeAt(const uint8_t* base, SYSTEMTIME* out) const {
    KongsbergEM::DateTimeToSystemTime(U32(base + 4), U32(base + 8), out);
    out->wDayOfWeek = 0;
    return 1;
}

namespace {
// Value read as atof does from up to ten characters at `from` in the text.
double TenCharacters(const CString& text, int from) {
    // Copying the slice gives atof a terminated string and stops it after ten characters. From
    // "-7.887,P1Y" it returns -7.887, because it stops at the comma; a start at the very end of
    // the text gives 0.
    if (from < 0 || from > text.GetLength()) return 0.0;
    const std::string part(text.GetString() + from, std::min(10, text.GetLength() - from));
    return std::atof(part.c_str());
}
}  // namespace

// The outputs are written only after every key has been found, so a result of 0 leaves them
// untouched. A null output is skipped.
int CSimradEM::GetInstallationOffsets(double* dx, double* dy, double* dz) const {
    const int aps = installationText.Find("APS=");
    if (aps < 0) return 0;
    const int active = std::atoi(installationText.GetString() + aps + 4);
    const int s1x = installationText.Find("S1X=");
    const int s1y = installationText.Find("S1Y=");
    const int s1z = installationText.Find("S1Z=");
    if (s1x < 0 || s1y < 0 || s1z < 0) return 0;
    // The value starts right after '='; real texts write "P1X=-7.887".
    const double sx = TenCharacters(installationText, s1x + 4);
    const double sy = TenCharacters(installationText, s1y + 4);
    const double sz = TenCharacters(installationText, s1z + 4);
    // APS counts from 0 and the P keys from 1: "APS=1" selects P2X, P2Y and P2Z. With P2X=3.5 and
    // S1X=1.25, dx becomes 2.25. The wider type lets the largest int take the added 1.
    const long long k = static_cast<long long>(active) + 1;
    char keys[3][32];
    std::snprintf(keys[0], sizeof keys[0], "P%lldX=", k);
    std::snprintf(keys[1], sizeof keys[1], "P%lldY=", k);
    std::snprintf(keys[2], sizeof keys[2], "P%lldZ=", k);
    double p[3];
    for (int i = 0; i < 3; ++i) {
        const int at = installationText.Find(keys[i]);
        if (at < 0) return 0;
        p[i] = TenCharacters(installationText, at + static_cast<int>(std::strlen(keys[i])));
    }
    if (dx) *dx = p[0] - sx;
    if (dy) *dy = p[1] - sy;
    if (dz) *dz = p[2] - sz;
    return 1;
}
