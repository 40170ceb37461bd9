#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace brisk {

// The commands every program answers on its instance channel.
inline constexpr const char* kActivateCommand = "activate";  // show maximised, to the front
inline constexpr const char* kCloseCommand = "close";        // the polite close request

// The longest request or reply line the channel carries.
inline constexpr size_t kInstanceLineLimit = 64 * 1024;

// The per-user socket of the program whose window title is title
// ("Brisk", "Brisk Tray").
std::string InstanceSocketPath(const std::string& title);

// Sends one request line to the socket at path and waits at most timeoutMs
// for the one reply line. False when nothing answers in time or the reply is
// not a JSON object; reply may be null.
bool SendInstanceRequestTo(const std::string& path, const nlohmann::json& request,
                           nlohmann::json* reply, uint32_t timeoutMs);

// The same to the program that holds title.
bool SendInstanceRequest(const std::string& title, const nlohmann::json& request,
                         nlohmann::json* reply, uint32_t timeoutMs);

}  // namespace brisk
