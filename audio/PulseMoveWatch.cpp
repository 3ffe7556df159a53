/*
 * Reports when this process's PulseAudio capture stream has landed on a monitor source. Start
 * builds a threaded mainloop and a context, then connects; the loop's own thread runs every
 * callback. Once the context is ready, the watch subscribes to source-output events and checks at
 * once. Each check lists all source outputs, picks ours by process id and application name, and
 * asks for its source's details. If that source monitors a sink, onMoved runs once. The destructor
 * calls Release, which stops the loop thread before tearing down the context.
 */
#include "audio/PulseMoveWatch.h"

#include <pulse/pulseaudio.h>
#include <unistd.h>

namespace svt {

struct PulseMoveWatch::State {
    std::string clientName;
    // Held as text to compare with the stream's process-id property, which PulseAudio reports as a
    // string.
    std::string processId = std::to_string(::getpid());
    std::function<void()> onMoved;
    bool reported = false;  // watch thread only
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
};

namespace {

using State = PulseMoveWatch::State;

// Watch thread: a source the stream sits on.
void OnSource(pa_context*, const pa_source_info* info, int eol, void* user) {
    auto* state = static_cast<State*>(user);
    if (eol || !info || state->reported) return;
    // A valid monitor_of_sink index marks the source as the monitor of an output.
    if (info->monitor_of_sink != PA_INVALID_INDEX) {
        state->reported = true;
        state->onMoved();
    }
}

// Watch thread: every capture stream of the server; ours is looked at.
void OnSourceOutput(pa_context* context, const pa_source_output_info* info, int eol, void* user) {
    auto* state = static_cast<State*>(user);
    if (eol || !info || state->reported) return;
    const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    const char* name = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME);
    // Both process id and client name must match; a stream lacking either property is skipped.
    if (!pid || !name || state->processId != pid || state->clientName != name) return;
    // Asks for the source the stream now sits on; the answer arrives in OnSource.
    if (pa_operation* op =
            pa_context_get_source_info_by_index(context, info->source, OnSource, user))
        pa_operation_unref(op);
}

void CheckStreams(pa_context* context, State* state) {
    if (pa_operation* op = pa_context_get_source_output_info_list(context, OnSourceOutput, state))
        pa_operation_unref(op);
}

// Watch thread.
void OnEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t, void* user) {
    // Only changes to source outputs trigger a check; new and removed streams do not.
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT &&
        (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_CHANGE)
        CheckStreams(context, static_cast<State*>(user));
}

// Watch thread.
void OnContextState(pa_context* context, void* user) {
    // Connecting states return early; a failed or terminated context never subscribes, so nothing
    // is reported.
    if (pa_context_get_state(context) != PA_CONTEXT_READY) return;
    pa_context_set_subscribe_callback(context, OnEvent, user);
    if (pa_operation* op =
            pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT, nullptr, nullptr))
        pa_operation_unref(op);
    CheckStreams(context, static_cast<State*>(user));  // a move before the watch began
}

void Release(State* state) {
    // Stopping the loop thread first means no callback runs while the context is disconnected and
    // freed.
    if (state->loop) pa_threaded_mainloop_stop(state->loop);
    if (state->context) {
        pa_context_disconnect(state->context);
        pa_context_unref(state->context);
    }
    if (state->loop) pa_threaded_mainloop_free(state->loop);
    // Nulling the pointers makes a second Release do nothing.
    state->context = nullptr;
    state->loop = nullptr;
}

}  // namespace

std::unique_ptr<PulseMoveWatch> PulseMoveWatch::Start(std::string clientName,
                                                      std::function<void()> onMoved) {
    auto state = std::make_unique<State>();
    state->clientName = std::move(clientName);
    state->onMoved = std::move(onMoved);
    state->loop = pa_threaded_mainloop_new();
    if (!state->loop) return nullptr;
    state->context =
        pa_context_new(pa_threaded_mainloop_get_api(state->loop), "svtuner capture watch");
    if (!state->context) {
        Release(state.get());
        return nullptr;
    }
    pa_context_set_state_callback(state->context, OnContextState, state.get());
    // NOAUTOSPAWN keeps the watch from starting a sound server; a failed connect or loop start
    // releases everything and returns none.
    if (pa_context_connect(state->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(state->loop) < 0) {
        Release(state.get());
        return nullptr;
    }
    return std::unique_ptr<PulseMoveWatch>(new PulseMoveWatch(std::move(state)));
}

PulseMoveWatch::PulseMoveWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

PulseMoveWatch::~PulseMoveWatch() {
    Release(state_.get());
}

}  // namespace svt
