// Capture engine: opens the capture device, keeps a looping buffer of sixteen
// blocks running and hands whole blocks of 16-bit mono samples at 44100 Hz to
// a plain callback from a capture thread of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace svt {

// Called on the capture thread with whole blocks of signed 16-bit mono samples
// at 44100 Hz; the pointer is valid only during the call.
using BlockHook = void (*)(const int16_t* samples, uint32_t count);

// Implemented by the engine's owner (the analysis driver).
class CaptureSink {
  public:
    virtual ~CaptureSink() = default;
    virtual BlockHook GetBlockHook() = 0;
    // Caller's thread, from Start, before the capture thread exists.
    virtual void OnStart() = 0;
    // Caller's thread from Stop, and again from the capture thread as it ends.
    virtual void OnStop() = 0;
    // Caller's thread (-14 from Close) or capture thread (-12).
    virtual void OnError(int32_t code) = 0;
};

// Failure codes of the engine.
enum CaptureError : int32_t {
    kCaptureInitError = -1,      // device creation failed
    kCaptureStartError = -8,     // buffer would not start
    kCaptureNoDevice = -9,       // no capture device found
    kCaptureOpenError = -10,     // buffer or notification setup failed
    kCaptureReadError = -12,     // reading the buffer failed while running
    kCaptureCloseRunning = -14,  // Close while running
};

// Init, Start, Stop and Close are called on the owner's thread (Stop also
// from the sink's callbacks on the capture thread). Close waits for the
// capture thread to end before it releases anything the thread uses, so an
// owner whose hook hands blocks to its own thread and waits there must call
// Stop and release that wait before Close.
class CaptureEngine {
  public:
    virtual ~CaptureEngine() = default;
    virtual int32_t Init(CaptureSink* sink, uint32_t framesPerBlock) = 0;
    virtual int32_t Close() = 0;
    virtual int32_t Start() = 0;
    virtual int32_t Stop() = 0;
};

// Creates an engine, or none on failure. The analysis driver receives one of
// these so that tests and offline tools can choose the backend.
using CaptureEngineFactory = std::function<std::unique_ptr<CaptureEngine>()>;

}  // namespace svt
