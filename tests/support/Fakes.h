// Recording stand-ins for the row host and the message sink.
#pragma once

#include "MessageSink.h"
#include "RowHost.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class RecordingRowHost : public platform::RowHost {
public:
    int pos = 0;
    int low = 0, high = 0;
    bool visible = false;
    bool frameEnabled = true;
    bool busyFlag = true;
    // waitDepth is back at 0 once every beginWaitCursor has had an endWaitCursor; waitBegun only
    // counts up, so a test can tell a balanced pair from no wait cursor at all.
    int waitDepth = 0;       // begun minus ended
    int waitBegun = 0;
    int pumps = 0;
    int frameDisables = 0;
    int beginProgressCalls = 0;
    int endProgressCalls = 0;
    std::string operation;
    // Called from pump(): lets a test act "from the event loop", e.g. cancel.
    std::function<void(RecordingRowHost&)> onPump;

    int progressPos() override { return pos; }
    void setProgressPos(int p) override { pos = p; }
    void setProgressRange(int l, int h) override { low = l; high = h; }
    bool progressVisible() override { return visible; }
    void beginProgress() override { visible = true; ++beginProgressCalls; }
    // Ending the progress also clears the operation name, so a name check after the end sees an
    // empty string.
    void endProgress() override { visible = false; operation.clear(); ++endProgressCalls; }
    void setOperationName(const std::string& t) override { operation = t; }
    void pump() override
    {
        // The count goes up before onPump runs, so the callback already sees this pump counted.
        ++pumps;
        if (onPump)
            onPump(*this);
    }
    void enableFrame(bool e) override
    {
        // Only disabling is counted; enabling just sets frameEnabled.
        if (!e)
            ++frameDisables;
        frameEnabled = e;
    }
    void beginWaitCursor() override { ++waitDepth; ++waitBegun; }
    void endWaitCursor() override { --waitDepth; }
    bool busy() override { return busyFlag; }
    void setBusy(bool b) override { busyFlag = b; }
};

class RecordingMessageSink : public platform::MessageSink {
public:
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    // Every question gets this same reply, false unless the test sets it.
    bool answer = false;
    void message(const std::string& text) override { messages.push_back(text); }
    bool question(const std::string& text) override
    {
        questions.push_back(text);
        return answer;
    }
};

// Installs both fakes for the lifetime of a test fixture.
struct InstalledFakes {
    RecordingRowHost host;
    RecordingMessageSink sink;
    // The global hooks point at this object's own members, and the destructor sets them back to
    // nullptr so they never outlive host and sink.
    InstalledFakes()
    {
        platform::setRowHost(&host);
        platform::setMessageSink(&sink);
    }
    ~InstalledFakes()
    {
        platform::setRowHost(nullptr);
        platform::setMessageSink(nullptr);
    }
};

} // namespace testing_support
