// Typed answers: the prompt, then keys into a line editor until Enter, a
// break or the end of the input, the answer shown as it is edited.
#include <deque>
#include <utility>

#include "console/answer_display.h"
#include "console/console.h"
#include "console/key_decoder.h"

Text Console::lineInput(std::string_view prompt) { return editAnswer(prompt, {}).text; }

TypedAnswer Console::typedLineInput(std::string_view prompt) { return editAnswer(prompt, {}); }

Text Console::lineInput(std::string_view prompt, std::string_view answer) {
    KeyDecoder decoder(true);
    decoder.feed(answer);
    decoder.feed("\n");
    std::deque<KeyText> keys;
    while (auto key = decoder.next(true)) keys.push_back(*key);
    return editAnswer(prompt, std::move(keys)).text;
}

// Keys typed ahead come first, then the host's; what follows a line end
// among them is never read.
TypedAnswer Console::editAnswer(std::string_view prompt, std::deque<KeyText> typedAhead) {
    beginOutput();
    for (char c : prompt) writeByte(static_cast<uint8_t>(c));
    auto nextKey = [&] {
        if (typedAhead.empty()) return host_.waitKey();
        HostKey k{HostKey::Key, std::move(typedAhead.front())};
        typedAhead.pop_front();
        return k;
    };
    AnswerDisplay shown(frame_, [this] { scrollArea(); });
    LineEditor answer;
    for (;;) {
        shown.show(answer);
        show();
        const HostKey k = nextKey();
        if (k.kind != HostKey::Key) {
            closeAnswer(shown, answer);
            breakRun(kExitFailure);
        }
        switch (answer.apply(k.key)) {
        case KeyEffect::Taken:
            break;
        case KeyEffect::Refused:
            host_.beep();
            break;
        case KeyEffect::Labels:
            toggleLabels();
            break;
        case KeyEffect::Enter:
            closeAnswer(shown, answer);
            lineStep();
            return answer.answer();
        case KeyEffect::Break:
            closeAnswer(shown, answer);
            breakRun(kExitSuccess);
        }
    }
}

void Console::closeAnswer(AnswerDisplay& shown, const LineEditor& answer) {
    shown.close(answer);
    for (char c : answer.text()) streamByte(static_cast<uint8_t>(c));
}
