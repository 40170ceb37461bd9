// Sends one request to a running program of the suite over its instance
// channel and prints the reply.
//
//   brisk-ctl [--to TITLE] state | command ID | key CODE | open FILE |
//             grab FILE | answer [ok|cancel] | activate | close
//   brisk-ctl [--to TITLE] --json '{"cmd":...}'
//
// TITLE is the window title the program answers for: "Brisk" (the main
// program, the default) or "Brisk Tray". Exit codes: 0 a good reply, 1 an
// error reply, 2 no program answered, 3 bad arguments.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/InstanceClient.h"

namespace {

constexpr uint32_t kTimeoutMs = 15000;

int Usage() {
  std::fprintf(stderr,
               "usage: brisk-ctl [--to TITLE] COMMAND\n"
               "  state             print the main program's state\n"
               "  command ID        run a command id, as its control does\n"
               "  key CODE          press a remote key (0 to 255)\n"
               "  open FILE         open a file for playback, as a dropped file\n"
               "  grab FILE         save a PNG of the main window\n"
               "  answer [ok|cancel] answer the open message box\n"
               "  activate | close  bring to the front | close the program\n"
               "  --json TEXT       send TEXT as the request\n"
               "  --to TITLE        \"Brisk\" (default) or \"Brisk Tray\"\n");
  return 3;
}

bool ToInt(const std::string& text, int* out) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || value < -2147483647L || value > 2147483647L) {
    return false;
  }
  *out = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string title = "Brisk";
  if (args.size() >= 2 && args[0] == "--to") {
    title = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) {
    return Usage();
  }
  nlohmann::json request;
  const std::string& verb = args[0];
  int number = 0;
  if (verb == "--json" && args.size() == 2) {
    request = nlohmann::json::parse(args[1], nullptr, false);
    if (!request.is_object()) {
      std::fprintf(stderr, "brisk-ctl: the request is not a JSON object\n");
      return 3;
    }
  } else if ((verb == "state" || verb == "activate" || verb == "close") && args.size() == 1) {
    request = {{"cmd", verb}};
  } else if ((verb == "command" || verb == "key") && args.size() == 2 && ToInt(args[1], &number)) {
    request = {{"cmd", verb}, {verb == "command" ? "id" : "code", number}};
  } else if ((verb == "open" || verb == "grab") && args.size() == 2) {
    // The program resolves paths against its own folder: send ours whole.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(args[1], error);
    request = {{"cmd", verb}, {"file", error ? args[1] : path.string()}};
  } else if (verb == "answer" && args.size() <= 2) {
    request = {{"cmd", "answer"}, {"ok", args.size() == 1 || args[1] != "cancel"}};
  } else {
    return Usage();
  }
  nlohmann::json reply;
  if (!brisk::SendInstanceRequest(title, request, &reply, kTimeoutMs)) {
    std::fprintf(stderr, "brisk-ctl: no program answers as \"%s\"\n", title.c_str());
    return 2;
  }
  std::printf("%s\n", reply.dump(2).c_str());
  return reply.value("ok", false) ? 0 : 1;
}
