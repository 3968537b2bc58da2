/*
 * Holds the process-wide row host, falling back to a silent one, along with a shared random
 * generator, the cancel poll and the frame restore's destructor.
 */
#include "RowHost.h"

#include "MessageSink.h"
#include "Numeric.h"

namespace platform {

RowHost::~RowHost() = default;

namespace {

class SilentRowHost final : public RowHost {
public:
    int progressPos() override { return pos_; }
    void setProgressPos(int pos) override { pos_ = pos; }
    void setProgressRange(int, int) override {}
    bool progressVisible() override { return visible_; }
    void beginProgress() override { visible_ = true; }
    void endProgress() override { visible_ = false; }
    void setOperationName(const std::string&) override {}
    void pump() override {}
    void enableFrame(bool) override {}
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
    bool busy() override { return busy_; }
    void setBusy(bool b) override { busy_ = b; }

private:
    int pos_ = 0;
    bool visible_ = false;
    // Starts busy, so pollContinue with no installed host always continues.
    bool busy_ = true;
};

SilentRowHost g_silentHost;
RowHost* g_host = nullptr;

} // namespace

RowHost& rowHost()
{
    return g_host ? *g_host : g_silentHost;
}

void setRowHost(RowHost* host)
{
    g_host = host;
}

Random& sharedRandom()
{
    // Seeded with 0 and made on first use, so each run draws the same sequence.
    static Random generator(0);
    return generator;
}

bool pollContinue()
{
    RowHost& host = rowHost();
    host.pump();
    if (host.busy())
        return true;
    // Reported through the message sink, and only when the flag was found cleared.
    messageSink().message(kCancelledText);
    return false;
}

FrameRestore::~FrameRestore()
{
    RowHost& host = rowHost();
    // Enables the frame before ending the progress display, on every path that leaves the
    // command's scope.
    host.enableFrame(true);
    host.endProgress();
}

} // namespace platform
