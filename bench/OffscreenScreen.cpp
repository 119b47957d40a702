/*
 * Describes a single screen in a JSON file and points Qt's platform variable at it.
 */
#include "OffscreenScreen.h"

#include <QByteArray>
#include <QtGlobal>
#include <fstream>

namespace bench {

void UseOffscreenScreen(const std::filesystem::path& dir, int width, int height) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  const std::filesystem::path config = dir / "offscreen.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // variable names it.
  std::ofstream(config) << "{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": " << width
                        << ", \"height\": " << height
                        << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str());
}

}  // namespace bench
