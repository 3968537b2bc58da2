// Where the system's message boxes go: the programs show them with QMessageBox,
// tests record the exact texts.
#pragma once

#include <string>

namespace platform {

class MessageSink {
public:
    virtual ~MessageSink();
    // A message box with an OK button.
    virtual void message(const std::string& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const std::string& text) = 0;
    // A question with はい, いいえ and キャンセル. A sink without its own asks
    // the Yes/No question.
    enum class Answer { Yes, No, Cancel };
    virtual Answer askYesNoCancel(const std::string& text);
};

// The installed sink; without one, messages go to standard error and questions
// are answered No.
MessageSink& messageSink();
void setMessageSink(MessageSink* sink);

// While it lives, every message and question goes on to the sink that was
// installed when it was made, and said() tells whether any was shown: a caller
// that must report a failure says its own text only when nothing was said.
class MessageWatch final : public MessageSink {
public:
    MessageWatch();
    ~MessageWatch() override;
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;
    void message(const std::string& text) override;
    bool question(const std::string& text) override;
    Answer askYesNoCancel(const std::string& text) override;
    bool said() const { return said_; }

private:
    MessageSink* previous_;
    bool said_ = false;
};

// Texts shared by several parts of the system.
inline constexpr const char* kCancelledText = "処理を中止しました。";
// Said when a command could not have the memory it needs; the command has
// changed nothing.
inline constexpr const char* kOutOfMemoryText = "メモリが不足しているため、処理を続けられません。";

} // namespace platform
