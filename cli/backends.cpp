#include "cli/backends.h"

#include "platform/memory_settings_store.h"

namespace quarvel::cli {

std::string RouteJack(platform::jack::JackWaveAudio& jack, const std::vector<platform::jack::JackRoute>& connect) {
  if (!connect.empty()) return jack.ConnectExactly(connect);
  if (jack.Serving()) jack.RestoreRoutes(platform::MemorySettingsStore());
  return {};
}

}  // namespace quarvel::cli
