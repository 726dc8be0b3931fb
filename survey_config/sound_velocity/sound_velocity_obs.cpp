// The reader of one sound-velocity observation: attaching to its data
// buffer, refilling the samples and interpolating between plausible ones.
#include "survey_config/sound_velocity/sound_velocity_obs.h"

#include <cstring>
#include <exception>
#include <string>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/math/interpolation.h"
#include "foundation/time/zav_time_parts.h"
#include "survey_config/lists/obs_calibration.h"
#include "survey_config/ringbuffers/nav_ring_buffer.h"

namespace {

// Keeps a local ring of one observation's samples and interpolates the velocity between the two
// that surround the time asked. Attach opens the data buffer and makes an empty ring, Refresh
// fills it, and only then can GetVelocityAt find a value. The last bracket (m_ta to m_tb, m_va to
// m_vb) and the last result are kept between calls, so requests inside the same bracket skip the
// search and requests outside the samples still get an answer.
constexpr int kMjdOf1970 = 40587;
// Bounds the read of a name that may fill its field without a terminating zero.
constexpr std::size_t kBufferNameMax = 13;

} // namespace

double SoundVelocitySeconds(const CZAVTime& t)
{
    if (!Zav::TimeParts::IsSet(t)) {
        return 0.0;
    }
    const sTimeValue value = Zav::TimeParts::ValueOf(t);
    // Day 40588 with 30 seconds gives 86430.
    return (static_cast<double>(value.day) - kMjdOf1970) * 86400.0 + value.seconds;
}

CSoundVelocityObs::CSoundVelocityObs() { Reset(); }

CSoundVelocityObs::~CSoundVelocityObs() { Reset(); }

void CSoundVelocityObs::Reset()
{
    m_last = 0.0;
    m_unitFactor = 1.0;
    m_pBuffer.reset();
    m_definition = sObsDef{};
    m_pSamples.reset();
    m_ta = m_tb = m_va = m_vb = 0.0;
}

void CSoundVelocityObs::Attach(const sObsDef* definition, double unitFactor)
{
    if (m_definition.Id != 0 && (definition == nullptr || definition->Id != m_definition.Id)) {
        Reset();
    }
    // Set after the Reset above, which would put the factor back to 1.
    m_unitFactor = unitFactor;
    // The same id keeps its buffer, samples and definition copy; only the unit factor changes.
    if (definition == nullptr || definition->Id == m_definition.Id) {
        return;
    }
    const std::string name(definition->BufferName, strnlen(definition->BufferName, kBufferNameMax));
    try {
        m_pBuffer = std::make_unique<CIpcBuffer>(CString(name.c_str()), 0);
    } catch (const std::exception&) {
        m_pBuffer.reset();  // no handle: the reader stays invalid
    }
    // Copied before the ring is made, because the ring is given the address of this member and not
    // the caller's definition.
    m_definition = *definition;
    m_pSamples = std::make_unique<CNavRingBuffer>(kSampleCapacity, &m_definition, -1.0, -1.0, nullptr);
}

bool CSoundVelocityObs::Refresh()
{
    if (!m_pBuffer || m_definition.Id == 0 || !m_pSamples) {
        return false;
    }
    return m_pSamples->UpdateFromSharedMemory(m_definition.Id, *m_pBuffer, false) == 1;
}

void CSoundVelocityObs::ClearSamples()
{
    // The bracket and the last velocity are left as they are; only Reset clears those.
    if (m_pSamples) {
        m_pSamples->Reset();
    }
}

bool CSoundVelocityObs::IsValid() const { return m_definition.Id > 0 && m_pBuffer != nullptr; }

double CSoundVelocityObs::GetLastVelocity() const { return m_last > 0.0 ? m_last : m_vb; }

double CSoundVelocityObs::GetVelocityAt(const CZAVTime& t)
{
    if (!m_pSamples || m_pSamples->GetCount() <= 0) {
        m_last = 0.0;
        return 0.0;
    }
    const double s = SoundVelocitySeconds(t);
    // Both ends count as inside. The ring is not searched again until a time falls outside the
    // bracket.
    if (m_ta <= s && s <= m_tb) {
        m_last = InterpolateLinear(m_ta, m_tb, m_va, m_vb, s, false);
        return GetLastVelocity();
    }
    m_pSamples->GetEntriesBetween(t, t, m_around, 15);
    // The limits of 1200 and 2200 m/s are brought into the observation's unit: with 0.3048 metres
    // per unit they become about 3937 and 7218.
    const double low = 1200.0 / m_unitFactor;
    const double high = 2200.0 / m_unitFactor;
    // Runs from the back so that an erase does not shift entries still to be tested. The negated
    // test also drops NaN. Raw values are tested here; calibration comes later, in the bracket.
    for (std::size_t k = m_around.size(); k-- > 0;) {
        const double raw = m_around[k]->Value;
        if (!(raw >= low && raw <= high)) {
            m_around.erase(m_around.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    auto timeOf = [](const sNavBufEntry* e) { return SoundVelocitySeconds(RingEntryTime(e)); };
    auto valueOf = [this](const sNavBufEntry* e) { return ApplyObsCalibration(e->Value, &m_definition); };
    auto bracket = [&](const sNavBufEntry* a, const sNavBufEntry* b) {
        m_ta = timeOf(a);
        m_va = valueOf(a);
        m_tb = timeOf(b);
        m_vb = valueOf(b);
    };
    switch (m_around.size()) {
    case 1:
        // A single sample makes a bracket of zero width, which matches only its own time.
        bracket(m_around[0], m_around[0]);
        break;
    case 2:
        bracket(m_around[0], m_around[1]);
        break;
    case 3:
        // With samples at 10, 20 and 30 s, a time of 24 takes 20 to 30, while exactly 20 takes 10
        // to 20.
        if (t > RingEntryTime(m_around[1])) {
            bracket(m_around[1], m_around[2]);
        } else {
            bracket(m_around[0], m_around[1]);
        }
        break;
    default:
        break;
    }
    // Outside the bracket m_last keeps its earlier value, so the previous velocity is answered, or
    // m_vb when there is none above 0.
    if (m_ta <= s && s <= m_tb) {
        m_last = InterpolateLinear(m_ta, m_tb, m_va, m_vb, s, false);
    }
    return GetLastVelocity();
}

double CSoundVelocityObs::GetScaledStandardDeviation() const
{
    return static_cast<double>(m_definition.StdDev) * m_definition.Scale;
}
