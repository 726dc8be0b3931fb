// CWorkerThread: the echo-sounder display's worker. On top of the framework's
// command loop it opens the controller's data buffers and, on every pass,
// takes the new depth, beam and raw water-column records of every selected
// system into the system's display record; the play, pause, record and stop
// commands become timer codes for the main frame.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "display/framework/dsp_worker_thread.h"
#include "foundation/ipc/ipc_buffer.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "platform/mfc/map.h"
#include "platform/mfc/mfc_string.h"

class CMarivaneDoc;
struct sSystemData;

class CWorkerThread : public CDspWorkerThread {
public:
    // At most this many data buffers are opened from table 2.
    static constexpr int kMaxDataBuffers = 256;
    // The velocity of beam records without one of their own, m/s.
    static constexpr double kDefaultSoundVelocity = 1485.0;

    // Data mode 3, an empty buffer map, no special buffers.
    CWorkerThread();
    // Deletes every data buffer, then the two special buffers.
    ~CWorkerThread() override;

    // The framework's Initialize, then the data buffers of table 2 records
    // 8 .. n (by name, replacing and closing a handle of the same name) and
    // records 1 and 2 (the first named buffer and the computation results).
    // 0 when a name's copy met a shrink by another process: the settings
    // buffer is broken (broken_buffer.h), and the start ends as at any
    // broken buffer rather than as a start without the buffers it names.
    int Initialize() override;
    // For tests: called by Initialize under the settings buffer's lock, just
    // before the names are read, where a test cuts the settings segment as
    // a peer would at that moment. Empty (the default): nothing.
    void SetBeforeNamesReadHook(std::function<void()> hook) { m_beforeNamesRead = std::move(hook); }
    // One read pass over the selected systems; non-zero when a depth or beam
    // sample was added (pings alone give 0).
    int ReadData() override;
    // Post the codes 23, 22, 20 and 21 to the main window; 1.
    int OnStop() override;
    int OnRecord() override;
    int OnPause() override;
    int OnPlay() override;

    // The number of open data buffers and whether one of that name is open.
    int DataBufferCount() const { return static_cast<int>(m_DataBuffers.GetCount()); }
    CIpcBuffer* FindDataBuffer(const CString& name) const;
    CIpcBuffer* ComputationResultsBuffer() const { return m_pComputationResults; }

    // The process-wide "sound-velocity readers stale" flag.
    static bool& SoundVelocityReadersStale();

protected:
    // Opens a reader on the data buffer `name` and keeps it under that name,
    // closing a handle the name had.
    void OpenDataBuffer(const CString& name);

private:
    CMarivaneDoc* Document() const;
    void CloseDataBuffers();
    // The transducer height of the record's node.
    double TransducerHeight(const sSystemData& system);
    // The tables of one locked data buffer; true when a sample was added.
    bool ReadSystemBuffer(CIpcBuffer& buffer, sSystemData& system, double height, int selectedBeam);
    bool ReadDepthTable(CIpcBuffer& buffer, int t, sSystemData& system, double height);
    bool ReadBeamTable(CIpcBuffer& buffer, int t, int type, sSystemData& system, double height, int selectedBeam);
    void ReadSamplesTable(CIpcBuffer& buffer, int t, sSystemData& system);
    // Copies the whole record `slot` of `block` (the lock's checked layout
    // bounds it) into the worker's record store and returns the copy; every
    // field of a record is read from there, never from the shared memory, so
    // what is judged is what is stored. Valid until the next call. The
    // readers refuse records longer than the largest they decode before they
    // copy one, so the store never grows past that. Null when another
    // process's shrink was met during the copy (not a record to decode).
    [[nodiscard]] const unsigned char* CopyRecord(const CIpcBuffer& buffer, int t, std::uint32_t slot,
                                                  std::uint32_t recordSize);

    CMap<CString, LPCSTR, CIpcBuffer*, CIpcBuffer*> m_DataBuffers{10};
    CIpcBuffer* m_pFirstNamedBuffer = nullptr;
    CIpcBuffer* m_pComputationResults = nullptr;
    // The raw water-column records' decoder, pointed at each new ping in
    // turn; one for the worker, so its storage serves record after record.
    BeamSamplesDecoder m_samplesDecoder{static_cast<CMBEImage*>(nullptr), static_cast<WaterColumnPing*>(nullptr)};
    // The records copied out of the shared memory, one at a time; it keeps
    // the largest size met, so record after record costs no allocation.
    std::vector<unsigned char> m_record;
    std::function<void()> m_beforeNamesRead;
};

// The worker thread's procedure: make, attach to the document `param`, run,
// detach, delete; 0.
UINT WorkerThreadProc(LPVOID param);
