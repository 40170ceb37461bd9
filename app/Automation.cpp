/*
 * Connects the instance server's named commands to the main view and its host, turning each JSON
 * request into a view or host call and answering with JSON. Each handler captures the view or host
 * by reference, so both must outlive the server's use of these commands. On success a handler
 * returns an empty reply. When a field is missing or mistyped, or when the view or host refuses,
 * it returns {"ok": false, "error": text}. ViewState builds the "state" reply from the view, its
 * recording session, its channels and its dialogs.
 */
#include "app/Automation.h"

#include "platform/InstanceClient.h"

namespace brisk {
namespace {

// The one failure shape every command uses, so a client checks only "ok" and "error".
nlohmann::json Error(const std::string& text) {
  return {{"ok", false}, {"error", text}};
}

// An integer field of the request, or nothing.
bool IntField(const nlohmann::json& request, const char* name, int* out) {
  auto it = request.find(name);
  // Only JSON integers pass: {"id": 3.5} and {"id": "3"} both make the caller answer with an
  // error.
  if (it == request.end() || !it->is_number_integer()) {
    return false;
  }
  *out = it->get<int>();
  return true;
}

}  // namespace

nlohmann::json ViewState(CMervoBoxView& view) {
  nlohmann::json state;
  state["ViewMode"] = view.viewMode();
  state["RecordState"] = view.session().recordState();
  state["DeviceReady"] = view.deviceReady();
  state["input"] = view.currentInput();
  ChannelList& list = view.channels().list();
  ChannelSelection& selection = view.channels().selection();
  state["channelCount"] = list.size();
  const int current = selection.current();
  // current indexes the shown list, whose entries are positions in the full list. A current of -1,
  // or one past the shown entries, gives a null "channel".
  if (current >= 0 && current < static_cast<int>(selection.shown().size())) {
    const ChannelEntry& entry = list.at(selection.shown()[static_cast<size_t>(current)]);
    state["channel"] = {{"index", current}, {"name", entry.name}, {"freq", entry.freq}};
  } else {
    state["channel"] = nullptr;
  }
  state["scanning"] = view.channels().scan().scanning();
  state["recordFile"] = view.session().currentFileName();
  state["RecordElapsed"] = view.session().recordElapsed();
  state["position"] = view.playbackPosition();
  state["duration"] = view.playbackDuration();
  state["fullScreen"] = view.fullScreen();
  std::optional<std::string> box = view.dialogs().openText();
  // Null when no box is open, so a client can wait for a confirmation to appear before it answers
  // one.
  state["confirm"] = box ? nlohmann::json(*box) : nlohmann::json(nullptr);
  return state;
}

void RegisterAutomation(InstanceServer& server, CMervoBoxView& view, ViewHost& host) {
  server.AddCommand(kActivateCommand, [&host](const nlohmann::json&) -> nlohmann::json {
    host.Activate();
    // `{}` here is a default-constructed json, which is what every successful command sends back.
    return {};
  });
  server.AddCommand(kCloseCommand, [&view](const nlohmann::json&) -> nlohmann::json {
    view.OnClose();
    return {};
  });
  server.AddCommand("command", [&view](const nlohmann::json& request) -> nlohmann::json {
    int id = 0;
    if (!IntField(request, "id", &id)) {
      return Error("\"id\" must be a command number");
    }
    view.OnCommand(id);
    return {};
  });
  server.AddCommand("key", [&view](const nlohmann::json& request) -> nlohmann::json {
    int code = 0;
    // The range is checked here, before the view sees the key: 256 or -1 is refused.
    if (!IntField(request, "code", &code) || code < 0 || code > 255) {
      return Error("\"code\" must be a key code from 0 to 255");
    }
    view.OnRemoteKey(code);
    return {};
  });
  server.AddCommand("open", [&view](const nlohmann::json& request) -> nlohmann::json {
    auto it = request.find("file");
    if (it == request.end() || !it->is_string()) {
      return Error("\"file\" must be a path");
    }
    if (!view.OpenFile(it->get<std::string>())) {
      return Error("the file could not be opened");
    }
    return {};
  });
  server.AddCommand("state", [&view](const nlohmann::json&) -> nlohmann::json {
    return {{"state", ViewState(view)}};
  });
  server.AddCommand("grab", [&host](const nlohmann::json& request) -> nlohmann::json {
    auto it = request.find("file");
    if (it == request.end() || !it->is_string()) {
      return Error("\"file\" must be a path");
    }
    if (!host.GrabWindow(it->get<std::string>())) {
      return Error("no window to grab");
    }
    return {};
  });
  server.AddCommand("answer", [&view](const nlohmann::json& request) -> nlohmann::json {
    auto it = request.find("ok");
    // Only an explicit false answers Cancel. A missing or non-boolean "ok", such as {} or {"ok":
    // "no"}, answers OK.
    const bool ok = it == request.end() || !it->is_boolean() || it->get<bool>();
    // Answer is false both when no box is open and when the open box was already answered.
    if (!view.dialogs().Answer(ok)) {
      return Error("no message box is open");
    }
    return {};
  });
}

}  // namespace brisk
