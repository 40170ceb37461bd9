/*
 * Turns the clock's wall seconds into a local "year month day_hour minute second" stamp and
 * appends the request to the debug log; the result is that write's.
 */
#include "platform/DryRunPowerSwitch.h"

#include <ctime>

#include "platform/DebugLog.h"

namespace brisk {

bool DryRunPowerSwitch::PowerOff() {
  const std::time_t now = static_cast<std::time_t>(clock_.WallSeconds());
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof(stamp), "%Y%m%d_%H%M%S", &local);
  return AppendToDebugLog(std::string("power off requested ") + stamp);
}

}  // namespace brisk
