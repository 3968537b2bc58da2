/*
 * Sends messages and questions to one process-wide sink, which falls back to standard error while
 * none is set. A MessageWatch makes itself that sink for its lifetime, notes that something was
 * said, and forwards to the sink it replaced. Watches must end in the reverse order of their
 * creation, since each one restores its predecessor.
 */
#include "MessageSink.h"

#include <cstdio>

namespace platform {

MessageSink::~MessageSink() = default;

namespace {

class StderrSink final : public MessageSink {
public:
    void message(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    bool question(const std::string& text) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        // Without someone to answer, every question gets no.
        return false;
    }
};

StderrSink g_stderrSink;
MessageSink* g_sink = nullptr;

} // namespace

MessageSink& messageSink()
{
    return g_sink ? *g_sink : g_stderrSink;
}

void setMessageSink(MessageSink* sink)
{
    g_sink = sink;
}

MessageWatch::MessageWatch() : previous_(g_sink)
{
    g_sink = this;
}

MessageWatch::~MessageWatch()
{
    g_sink = previous_;
}

void MessageWatch::message(const std::string& text)
{
    said_ = true;
    (previous_ ? *previous_ : g_stderrSink).message(text);
}

MessageSink::Answer MessageSink::askYesNoCancel(const std::string& text)
{
    // The default never gives Cancel.
    return question(text) ? Answer::Yes : Answer::No;
}

MessageSink::Answer MessageWatch::askYesNoCancel(const std::string& text)
{
    said_ = true;
    return (previous_ ? *previous_ : g_stderrSink).askYesNoCancel(text);
}

bool MessageWatch::question(const std::string& text)
{
    said_ = true;
    return (previous_ ? *previous_ : g_stderrSink).question(text);
}

} // namespace platform
