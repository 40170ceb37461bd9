#pragma once

#include <nlohmann/json.hpp>

#include "app/MervoBoxView.h"
#include "platform/InstanceServer.h"

namespace brisk {

// The main program's commands on its instance channel, for scripts and
// tools/brisk-ctl: "command" (an id, as if its control was used), "key" (a
// remote key), "open" (a file, as if dropped), "state", "grab" (a PNG of
// the window), "answer" (the open message box), and "activate" / "close".
void RegisterAutomation(InstanceServer& server, CMervoBoxView& view, ViewHost& host);

// The view's state as the "state" command answers it.
nlohmann::json ViewState(CMervoBoxView& view);

}  // namespace brisk
