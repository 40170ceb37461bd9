#pragma once

#include <functional>
#include <string>

namespace brisk {

// Plain message boxes shown by code that has no window of its own (the
// filter modules). The front end installs a sink that shows a dialog;
// without one the message goes to the log (standard error).
using UserMessageSink = std::function<void(const std::string& caption, const std::string& text)>;

void SetUserMessageSink(UserMessageSink sink);
void ShowUserMessage(const std::string& caption, const std::string& text);

}  // namespace brisk
